/*
 * Turns dataset rows into JSON payloads, driven by tables that pair a dataset column with a JSON
 * key and a type. MontaJSONObjeto writes the row the dataset stands on; MontaJSONArray walks from
 * the first row to the last and so moves the cursor. Both use objetoDaLinha, which calls
 * escreverMembro for each table line: lerCampo fetches the column, and a converter chosen by the
 * line's type reads it. A column the dataset lacks is not an error, whereas a value that cannot be
 * converted raises korim::Erro.
 */
#include "integration/mapeamento_dados_json.h"

#include "integration/json_escrita.h"
#include "integration/json_leitura.h"
#include "module/consulta.h"
#include "module/erro.h"
#include "module/nulavel.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlField>
#include <QSqlRecord>
#include <cmath>
#include <optional>

namespace korim {

// Lines are appended in the order given and later read by index, so this order becomes the order
// of the JSON members. Column names may repeat, as the blank ones in MapaEscalaAbate do.
TMapaDadosParaJSON::TMapaDadosParaJSON(std::initializer_list<TDeDadosParaJSON> linhas) {
    linhas_.reserve(linhas.size());
    for (const TDeDadosParaJSON& l : linhas)
        adicionar(l.NomeColunaDataSet(), l);
}

void TMapaDadosParaJSON::adicionar(const QString& chave, TDeDadosParaJSON linha) {
    linhas_.emplace_back(chave, std::move(linha));
}

namespace {
using T = TJSONTipoCampo;
TDeDadosParaJSON L(const char16_t* coluna, const char16_t* chave, TJSONTipoCampo tipo) {
    return TDeDadosParaJSON(QString::fromUtf16(coluna), QString::fromUtf16(chave), tipo);
}
} // namespace

// Column names may be in either letter case, because QSqlRecord::indexOf ignores case; the JSON
// keys are written exactly as spelled here.
const TMapaDadosParaJSON MapaCorrelacionamentoAbate{
    L(u"data_abate", u"v_dt_abate", T::tpDate),
    L(u"st_forn_cpf_cnpj", u"v_forn_cpf_cnpj", T::tpString),
    L(u"st_forn_ie", u"v_forn_ie", T::tpString),
    L(u"forn_nfs", u"v_forn_nfes", T::tpString),
    L(u"nr_lote_abate", u"v_nr_lote_abate", T::tpString),
    L(u"nr_sequencial", u"v_nr_sequencial", T::tpInteger),
    L(u"nr_sequencial_final", u"v_nr_sequencial_final", T::tpInteger),
    L(u"id_escala_abate", u"v_nr_escala_abate", T::tpInteger),
};

const TMapaDadosParaJSON MapaCodigoBarras{
    L(u"dt_abate", u"in_dt_abate", T::tpDate),
    L(u"nr_sequencial", u"in_nr_sequencial", T::tpInteger),
    L(u"nr_lote_abate", u"in_nr_lote_abate", T::tpString),
    L(u"nr_lado", u"in_nr_lado", T::tpInteger),
};

// A column named " " has no source in the dataset: lerCampo returns nothing for it, so string
// members go out as "" and dt_alteracao_escala as null, and the payload still has the key.
// SEQUENCIA and SEQUENCIA_INICIAL_LOTE are typed tpString and therefore written in quotes, unlike
// QUANTIDADE.
const TMapaDadosParaJSON MapaEscalaAbate{
    L(u"NUMERO_ORDEM_PRODUCAO", u"nr_op", T::tpString),
    L(u"DATA_ABATE", u"dt_abate", T::tpDate),
    L(u"CNPJ_FRIGORIFICO", u"cnpj_emp_destino", T::tpString),
    L(u"PROPRIEDADE_RURAL", u"faz_nome", T::tpString),
    L(u"NUMERO_CAR", u"faz_num_car", T::tpString),
    L(u"INCRA", u"faz_num_incra", T::tpString),
    L(u" ", u"faz_num_lar_lau", T::tpString),
    L(u" ", u"faz_num_licenca_ambiental", T::tpString),
    L(u" ", u"faz_num_licenca_operacao", T::tpString),
    L(u"NIRF", u"faz_num_nirf", T::tpString),
    L(u" ", u"faz_num_sisbov", T::tpString),
    L(u"PROPRIEDADE_ENDERECO", u"faz_endereco", T::tpString),
    L(u"PROPRIEDADE_CIDADE", u"faz_cidade", T::tpString),
    L(u"PROPRIEDADE_ESTADO", u"faz_estado", T::tpString),
    L(u"PROPRIEDADE_CEP", u"faz_cep", T::tpString),
    L(u"ID_LOTE_ECOTRACE", u"nr_lote_abate", T::tpString),
    L(u"SEQUENCIA", u"nr_escala_abate", T::tpString),
    L(u"SEQUENCIA_INICIAL_LOTE", u"nr_seq_abate", T::tpString),
    L(u"CURRAIS", u"nr_currais", T::tpString),
    L(u"SIGLA", u"mercado", T::tpString),
    L(u"QUANTIDADE", u"qtde", T::tpInteger),
    L(u"ESPECIE", u"tipo_animal", T::tpString),
    L(u"GTAS", u"gtas", T::tpString),
    L(u"NOME_PRODUTOR", u"prod_nome_razaosocial", T::tpString),
    L(u"CNPJ_PROPRIEDADE", u"prod_cpf_cnpj", T::tpString),
    L(u"INSCRICAO_PRODUTOR", u"prod_num_ie", T::tpString),
    L(u"NUMERO_RG", u"prod_rg", T::tpString),
    L(u"RG_ORGAO_EMISSOR", u"prod_rg_orgaoemissor", T::tpString),
    L(u"DATA_NASCIMENTO_FORNECEDOR", u"prod_dt_nascimento", T::tpDate),
    L(u"ENDERECO", u"prod_endereco", T::tpString),
    L(u"CIDADE", u"prod_cidade", T::tpString),
    L(u"UF", u"prod_estado", T::tpString),
    L(u"CEP", u"prod_cep", T::tpString),
    L(u"E_MAIL", u"prod_email", T::tpString),
    L(u" ", u"dt_alteracao_escala", T::tpDate),
    L(u"NUMERO_MONITORAMENTO_TAC", u"id_monitoramento", T::tpString),
};

const TMapaDadosParaJSON MapaNotasFiscais{
    L(u"CHAVE_ACESSO", u"chave", T::tpString),
    L(u"NUMERO_NOTA_FISCAL_PRODUTOR", u"numero", T::tpString),
    L(u"SERIE", u"serie", T::tpString),
};

// The tpNumeric members change form with the column's type: a 32-bit integer 7 is written as 7, a
// decimal 245.3 as the string "245.30". The tpInteger members are bare numbers, and a boolean
// column there becomes 1 or 0.
const TMapaDadosParaJSON MapaClassificacaoAbate{
    L(u"id_acabamento", u"in_id_acabamento", T::tpInteger),
    L(u"id_conformacao", u"in_id_conformacao", T::tpInteger),
    L(u"id_contusao", u"in_flag_contusao", T::tpInteger),
    L(u"data_abate", u"in_dt_abate", T::tpDate),
    L(u"id_destino_abate", u"in_id_destino_abate", T::tpInteger),
    L(u"id_destino_mercado", u"in_id_destino_mercado", T::tpNumeric),
    L(u"st_genero_animal", u"in_st_genero_animal", T::tpString),
    L(u"st_forn_cpf_cnpj", u"in_st_forn_cpf_cnpj", T::tpString),
    L(u"id_escala_abate", u"in_nr_escala_abate", T::tpInteger),
    L(u"id_empresa_abate", u"in_id_empresa_abate", T::tpString),
    L(u"st_forn_ie", u"in_st_forn_ie", T::tpString),
    L(u"id_status_integracao", u"in_id_status_integracao", T::tpInteger),
    L(u"nr_banda", u"in_nr_banda", T::tpInteger),
    L(u"id_maturidade", u"in_id_maturidade", T::tpInteger),
    L(u"nr_lote_abate", u"in_nr_lote_abate", T::tpString),
    L(u"id_raca", u"in_id_raca", T::tpInteger),
    L(u"nr_sequencial", u"in_nr_sequencial", T::tpInteger),
    L(u"nr_sequencial_final", u"in_nr_sequencial_final", T::tpInteger),
    L(u"st_sisbov", u"in_st_sisbov", T::tpString),
    L(u"st_chip", u"in_st_chip", T::tpString),
    L(u"peso", u"in_peso", T::tpNumeric),
    L(u"in_dif", u"in_dif", T::tpString),
    L(u"cod_barra_ind", u"in_cod_barra_ind", T::tpString),
};

// The members of MapaAtualizaPeso in the same order, followed by the lot.
const TMapaDadosParaJSON MapaAtualizaPesoResgate{
    L(u"DATA_ABATE", u"in_dt_abate", T::tpDate),
    L(u"SEQUENCIA", u"in_nr_sequencial", T::tpInteger),
    L(u"CARCACA", u"in_nr_banda", T::tpInteger),
    L(u"PESO", u"in_peso", T::tpNumeric),
    L(u"ID_LOTE_ECOTRACE", u"in_nr_lote_abate", T::tpString),
};

const TMapaDadosParaJSON MapaAtualizaPeso{
    L(u"DATA_ABATE", u"in_dt_abate", T::tpDate),
    L(u"SEQUENCIA", u"in_nr_sequencial", T::tpInteger),
    L(u"CARCACA", u"in_nr_banda", T::tpInteger),
    L(u"PESO", u"in_peso", T::tpNumeric),
};

const TMapaDadosParaJSON MapaCancelaPeso{
    L(u"DATA_ABATE", u"in_dt_abate", T::tpDate),
    L(u"SEQUENCIA", u"in_nr_sequencial", T::tpInteger),
    L(u"CARCACA", u"in_nr_banda", T::tpInteger),
    L(u"ID_LOTE_ECOTRACE", u"in_nr_lote_abate", T::tpString),
};

namespace {

// One column of the current row as the connection's type rules deliver it.
struct Campo {
    QString nome;
    QVariant valor;
};

// An empty optional means the column does not exist here; a Campo with a null value means it
// exists but holds nothing. The difference shows in tpNumeric members: an absent column gives 0,
// while a null of a type other than the 32-bit integers gives "0.00".
std::optional<Campo> lerCampo(Consulta& ds, const QString& nome) {
    if (nome.trimmed().isEmpty())
        return std::nullopt;
    QSqlQuery& q = ds.query();
    const QSqlRecord registro = q.record();
    const int i = registro.indexOf(nome);
    if (i < 0)
        return std::nullopt;
    if (q.isValid())
        return Campo{nome, ds.valor(i)};
    // Not on a row: every column reads as a null of its type.
    const QSqlField f = registro.field(i);
    return Campo{nome, mapearValor(QVariant(f.metaType()), f.length(), f.precision())};
}

// 64-bit integers do not count: in a tpNumeric member a qint64 of 7 takes the real path and is
// written "7.00".
bool ehInteiroAte32Bits(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool ehData(const QVariant& v) {
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}

// Marked noreturn because converters end with this call and have no return after it.
[[noreturn]] void conversaoInvalida(const Campo& c, const QString& oQue) {
    throw Erro(QStringLiteral("Campo %1: '%2' não é %3").arg(c.nome, comoTexto(c.valor), oQue));
}

// The column's text as the station shows it: dates as dd/mm/yyyy (with the time when there is one).
QString textoDoCampo(const QVariant& v) {
    if (ehNulo(v))
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of exactly midnight is taken as no time, so only the date is shown.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide the binary tail of a double: 245.3 gives "245.3".
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

// Null gives 0, and a floating-point value rounds to the nearest whole number with halves away
// from zero, so 2.5 gives 3. Text must be a whole number apart from blanks around it: " 12 " gives
// 12, while "12.5" raises.
qint64 inteiroDoCampo(const Campo& c) {
    const QVariant& v = c.valor;
    if (ehNulo(v))
        return 0;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (ehNumero(v))
        return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float ? std::llround(v.toDouble())
                                                                                 : v.toLongLong();
    if (!ehData(v)) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    conversaoInvalida(c, QStringLiteral("um valor inteiro válido"));
}

double realDoCampo(const Campo& c) {
    const QVariant& v = c.valor;
    if (ehNulo(v))
        return 0;
    if (ehNumero(v))
        return v.toDouble();
    // Booleans are refused here, although inteiroDoCampo accepts them as 1 or 0.
    if (!ehData(v) && v.typeId() != QMetaType::Bool) {
        bool ok = false;
        // The C locale fixes the full stop as decimal mark whatever the machine's regional
        // settings are.
        const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
        if (ok)
            return d;
    }
    conversaoInvalida(c, QStringLiteral("um valor numérico válido"));
}

// Null is false, a number is true unless it is zero, and text goes by its first letter alone:
// "True" and "yes" are true, any other initial is false.
bool booleanoDoCampo(const Campo& c) {
    const QVariant& v = c.valor;
    if (ehNulo(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (ehNumero(v))
        return v.toDouble() != 0;
    if (ehData(v))
        conversaoInvalida(c, QStringLiteral("um valor lógico válido"));
    const QString s = v.toString();
    return !s.isEmpty() && QStringLiteral("TtYy").contains(s.at(0));
}

// The value must not be null or blank; escreverMembro filters those out before calling.
QDateTime dataDoCampo(const Campo& c) {
    const QVariant& v = c.valor;
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (!ehNumero(v)) {
        const QString s = v.toString().trimmed();
        // Each format must fit the whole text, so the date-only format cannot cut off a time. ISO
        // text with a time falls to the attempt after the loop.
        for (const QString& formato : {QStringLiteral("dd/MM/yyyy HH:mm:ss"), QStringLiteral("dd/MM/yyyy"),
                                       QStringLiteral("yyyy-MM-dd")}) {
            const QDateTime dt = QDateTime::fromString(s, formato);
            if (dt.isValid())
                return dt;
        }
        const QDateTime iso = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (iso.isValid())
            return iso;
    }
    conversaoInvalida(c, QStringLiteral("uma data válida"));
}

// A missing column still yields a member, so the payload keeps its keys: "" for a string, 0 for
// both number types, false for a boolean, null for a date.
void escreverMembro(json::Objeto& objeto, Consulta& ds, const TDeDadosParaJSON& linha) {
    const auto campo = lerCampo(ds, linha.NomeColunaDataSet());
    const QString& chave = linha.NomeColunaAPI();
    switch (linha.TipoDoCampoJSON()) {
    case T::tpString:
        objeto.inserir(chave, json::Valor::texto(campo ? textoDoCampo(campo->valor) : QString()));
        return;
    case T::tpNumeric:
        if (!campo)
            objeto.inserir(chave, json::Valor::inteiro(0));
        else if (ehInteiroAte32Bits(campo->valor))
            objeto.inserir(chave, json::Valor::inteiro(inteiroDoCampo(*campo)));
        else
            objeto.inserir(chave, json::Valor::real(realDoCampo(*campo)));
        return;
    case T::tpInteger:
        objeto.inserir(chave, json::Valor::inteiro(campo ? inteiroDoCampo(*campo) : 0));
        return;
    case T::tpBoolean:
        objeto.inserir(chave, json::Valor::booleano(campo && booleanoDoCampo(*campo)));
        return;
    case T::tpDate:
    case T::tpDateTime: {
        // Testing the text form catches nulls and blank strings alike; both become JSON null
        // instead of reaching the date conversion, which would raise.
        if (!campo || textoDoCampo(campo->valor).trimmed().isEmpty()) {
            objeto.inserir(chave, json::Valor::nulo());
            return;
        }
        const QDateTime dt = dataDoCampo(*campo);
        const QString formato = linha.TipoDoCampoJSON() == T::tpDate
                                    ? QStringLiteral("yyyy-MM-dd")
                                    : QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz");
        objeto.inserir(chave, json::Valor::texto(dt.toString(formato)));
        return;
    }
    case T::tpMoney:
        // No payload carries money; the member is left out.
        return;
    }
}

// Should two table lines share a JSON key, inserir keeps one member, in the first line's place
// with the last line's value.
json::Objeto objetoDaLinha(Consulta& ds, const TMapaDadosParaJSON& mapa) {
    json::Objeto objeto;
    for (qsizetype i = 0; i < mapa.tamanho(); ++i)
        escreverMembro(objeto, ds, mapa.linha(i));
    return objeto;
}

} // namespace

// A null dataset gives a null QString, not "{}". The caller must already have placed the dataset
// on a row: off a row the columns read as null and the payload holds only empty, zero, false or
// null values.
QString MontaJSONObjeto(Consulta* ADataSet, const TMapaDadosParaJSON& AMapa, const QString& ANotasFiscais,
                        bool AIncluiNotasFiscais) {
    if (!ADataSet)
        return QString();
    json::Objeto objeto = objetoDaLinha(*ADataSet, AMapa);
    if (AIncluiNotasFiscais) {
        // The parsed array is discarded; the call matters because it raises before a malformed
        // list can be embedded unchanged by bruto. An empty text raises too, so an empty list has
        // to be passed as "[]".
        json::lerArray(ANotasFiscais);
        objeto.inserir(QStringLiteral("notas_fiscais"), json::Valor::bruto(ANotasFiscais));
    }
    return objeto.escrever();
}

QString MontaJSONArray(Consulta* ADataSet, const TMapaDadosParaJSON& AMapa) {
    if (!ADataSet)
        return QString();
    json::Array array;
    if (ADataSet->primeiro()) {
        // primeiro already stands on the first row, so that row is written before proximo moves
        // on. An empty dataset skips the loop and gives "[]".
        do
            array.adicionar(json::Valor::objeto(objetoDaLinha(*ADataSet, AMapa)));
        while (ADataSet->proximo());
    }
    return array.escrever();
}

} // namespace korim
