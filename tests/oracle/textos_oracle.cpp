// Writes every Oracle statement and block the program can build without a connection, by name, to
// the JSON file given as the argument; gramatica_oracle.mjs parses each with an Oracle grammar.

#include "framework/campos_provedor.h"
#include "framework/pesquisa_sql.h"
#include "integration/correlacionamento_estacao.h"
#include "integration/fmx_autenticacao.h"
#include "integration/fmx_ecotrace.h"
#include "integration/fmx_recursos_api.h"
#include "labels/etiqueta_zpl.h"
#include "labels/etiquetas_animal.h"
#include "labels/layout_campos.h"
#include "labels/sql_grf.h"
#include "module/dialeto.h"
#include "module/utilitarios_banco.h"
#include "peripherals/parametrizacao_periferico.h"
#include "station/consultas_atributos.h"
#include "station/consultas_elegibilidade.h"
#include "station/consultas_identificacao.h"
#include "station/lote_sql.h"
#include "station/registro_abate_banco.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>
#include <cstdio>

using namespace korim;

namespace {

// Collects the statements as JSON objects with the keys nome and texto, in the order they are
// added. Names are not compared, so a repeated one gives two entries and the parser's report could
// not tell them apart by name.
class Textos {
public:
    void operator()(const char* nome, const QString& texto) {
        lista_.append(
            QJsonObject{{QStringLiteral("nome"), QString::fromUtf8(nome)}, {QStringLiteral("texto"), texto}});
    }
    // Builds the document from what has been collected so far, so it has to be called after all
    // the groups have run.
    QByteArray json() const { return QJsonDocument(lista_).toJson(QJsonDocument::Indented); }

private:
    QJsonArray lista_;
};

// The dialect's fragments, each in the smallest statement that holds it.
void fragmentosDoDialeto(const Dialeto& d, Textos& t) {
    // DUAL is Oracle's built-in one-row table; it lets an expression that reads no table of its
    // own stand in a complete SELECT.
    t("dialeto.proximoValor", QStringLiteral("SELECT ") + d.proximoValor(QStringLiteral("KORIM_PEC.SQ_X")) +
                                  QStringLiteral(" FROM DUAL"));
    t("dialeto.dataHoraServidor",
      QStringLiteral("SELECT ") + d.dataHoraServidor() + QStringLiteral(" FROM DUAL"));
    t("dialeto.funcao", QStringLiteral("SELECT ") + d.funcao(QStringLiteral("KORIM.PKG_KORIM.Get_Empresa")) +
                            QStringLiteral(" FROM DUAL"));
    // The arguments are passed as ready SQL text, here a bind and a literal together, and the
    // function name has three parts.
    t("dialeto.funcaoComArgumentos", QStringLiteral("SELECT ") +
                                         d.funcao(QStringLiteral("A.PKG.F"), QStringLiteral(":X, 1")) +
                                         QStringLiteral(" FROM DUAL"));
    // bloco is recorded in both forms: a procedure called without arguments here, and one that
    // receives a bind next.
    t("sessao.setNlsParameters", d.bloco(QStringLiteral("KORIM.SET_NLS_PARAMETERS")));
    t("sessao.setEmpresa",
      d.bloco(QStringLiteral("KORIM.PKG_KORIM.SET_EMPRESA"), QStringLiteral(":empresa")));
    // The value holds a double quote, the character that delimits a quoted password in Oracle, so
    // the parser sees how the statement carries it.
    t("sessao.habilitaPapel", d.habilitaPapel(QStringLiteral("se\"gredo")));
    // The table name is joined on with no space added here, so the fragment itself has to end with
    // one.
    t("dialeto.excluirDe", d.excluirDe() + QStringLiteral("KORIM.CLAUSULA_IN WHERE A = :A"));
    // tabelaExiste and travaNumeracao are recorded as they come, with no SELECT around them,
    // because each has to be a complete statement already.
    t("diagnostico.tabelaExiste", d.tabelaExiste());
    t("dialeto.travaNumeracao", d.travaNumeracao());
    t("dialeto.usuarioDaSessao",
      QStringLiteral("SELECT TRIM(") + d.usuarioDaSessao() + QStringLiteral(") FROM DUAL"));
    // This call and the next take a finished statement, binds included, and give back a new text;
    // one is tried with a DELETE, the other with an INSERT.
    t("dialeto.blocoComando", d.blocoComando(QStringLiteral("DELETE FROM KORIM.CLAUSULA_IN WHERE A = :A")));
    t("dialeto.comandoConfirmado",
      d.comandoConfirmado(QStringLiteral("INSERT INTO KORIM.CLAUSULA_IN (A) VALUES (:A)")));
    // The condition names both A and B, so a row counts as repeated when the two match together.
    // The table, columns and binds in the other arguments have to agree with those of the INSERT.
    t("dialeto.insercaoSemRepetir",
      d.insercaoSemRepetir(QStringLiteral("INSERT INTO KORIM.CLAUSULA_IN\n  (A, B)\nVALUES\n  (:A, :B)"),
                           QStringLiteral("KORIM.CLAUSULA_IN"), QStringLiteral("A = :A\n     AND B = :B"),
                           QStringLiteral("A, B")));
    t("dialeto.textoOuPadrao", QStringLiteral("SELECT ") +
                                   d.textoOuPadrao(QStringLiteral(":P"), QStringLiteral("'CAL'")) +
                                   QStringLiteral(" FROM DUAL"));
    // terminaCom gives a condition and not a value, so it goes after WHERE instead of in the
    // select list.
    t("dialeto.terminaCom", QStringLiteral("SELECT 1 FROM KORIM_PEC.REGISTRO_ABATE R WHERE ") +
                                d.terminaCom(QStringLiteral("R.NUMERO_BRINCO"), QStringLiteral(":BRINCO")));
    t("dialeto.mesesAteHoje", QStringLiteral("SELECT ") + d.mesesAteHoje(QStringLiteral("A.DATA")) +
                                  QStringLiteral(" FROM KORIM.CLAUSULA_IN A"));
    t("dialeto.numeroComZeros", QStringLiteral("SELECT ") + d.numeroComZeros(QStringLiteral("A.N"), 4) +
                                    QStringLiteral(" FROM KORIM.CLAUSULA_IN A"));
    // In an Oracle number format G is the group separator and D the decimal mark, both taken from
    // the session's settings: 1234.5 comes out as 1,234.50 or 1.234,50.
    t("dialeto.numeroFormatado", QStringLiteral("SELECT ") +
                                     d.numeroFormatado(QStringLiteral("A.N"), QStringLiteral("9G990D00")) +
                                     QStringLiteral(" FROM KORIM.CLAUSULA_IN A"));
    // The first argument ends with its own comma because it goes in front of another select item;
    // without the comma the two would run together.
    t("dialeto.selecaoNumerosDaLista",
      d.selecaoNumerosDaLista(QStringLiteral(":CHAVE , "), QStringLiteral(":DADOS")));
    // resumo turns several columns into one expression for each row, and SUM then adds these up,
    // so the expression has to be one that can stand inside an aggregate.
    t("dialeto.resumo", QStringLiteral("SELECT SUM(") +
                            d.resumo({QStringLiteral("A.N"), QStringLiteral("A.TEXTO")}) +
                            QStringLiteral(") FROM KORIM.CLAUSULA_IN A"));
    // The alias follows the closing parenthesis directly. Oracle does not require one on a
    // subquery in FROM and rejects the word AS before it, so the fragment has to respect both.
    t("dialeto.apelidoSubconsulta",
      QStringLiteral("SELECT * FROM (SELECT 1 A FROM DUAL)") + d.apelidoSubconsulta(QStringLiteral("DADOS")));
}

// Table, column and sequence names are part of the SQL text, since a bind can stand for a value
// but not for an identifier. The builders therefore get concrete names here, while values such as
// the lookup key stay out of the call.
void modulo(const Dialeto& d, Textos& t) {
    t("modulo.buscaValor", sql::buscaValor(QStringLiteral("KORIM.CLAUSULA_IN"), QStringLiteral("A, B"),
                                           QStringLiteral("ID"), QStringLiteral("ATIVO = 1")));
    t("modulo.leConfiguracao", sql::leConfiguracao(QStringLiteral("TIPO_SEQUENCIA_ABATE")));
    t("modulo.empresaAtual", sql::empresaAtual(d));
    t("modulo.proximoSequencial", sql::proximoSequencial(d, QStringLiteral("KORIM_PEC.SQ_REGISTRO_ABATE")));
    t("modulo.dataServidor", sql::dataServidor(d));
    t("modulo.limpaClausulaIn", sql::limpaClausulaIn(d));
    // The type of the value decides which column is filled, so a number, a date and a text give
    // three different statements and each has an entry.
    t("modulo.insereClausulaIn.numero", sql::insereClausulaIn(QVariant(5)));
    t("modulo.insereClausulaIn.data", sql::insereClausulaIn(QVariant(QDate(2026, 1, 2))));
    t("modulo.insereClausulaIn.texto", sql::insereClausulaIn(QVariant(QStringLiteral("x"))));
    t("modulo.insereNumerosClausulaIn", sql::insereNumerosClausulaIn(d));
}

// Search queries are handled as lists of lines, so that the WHERE and ORDER BY can be replaced
// later, and are joined with line breaks only when recorded. The dialect says whether a subquery
// needs an alias and whether LIKE needs its operand turned into text.
void pesquisas(const Dialeto& d, Textos& t) {
    const QString consulta = QStringLiteral("SELECT CODIGO, NOME FROM KORIM_PEC.RACA");
    t("pesquisa.linhas",
      pesquisa::linhasPesquisa(consulta, QStringLiteral("NOME"), d.subconsultaPedeApelido()).join(u'\n'));
    t("pesquisa.linhasReport", pesquisa::linhasPesquisaReport(consulta).join(u'\n'));
    // The five rows cover the three text searches (contains, starts with, ends with) and two plain
    // comparisons, and use each of the three letter-case modes at least once.
    const struct {
        const char* nome;
        const char* operador;
        pesquisa::Caixa caixa;
    } predicados[] = {
        {"pesquisa.contendoMaiuscula", "Contendo", pesquisa::Caixa::maiuscula},
        {"pesquisa.iniciadoMinuscula", "Iniciado", pesquisa::Caixa::minuscula},
        {"pesquisa.finalizadoIdentico", "Finalizado", pesquisa::Caixa::identico},
        {"pesquisa.menorOuIgual", "<=", pesquisa::Caixa::identico},
        {"pesquisa.diferenteMaiuscula", "<>", pesquisa::Caixa::maiuscula},
    };
    // The lines are built again on every turn because the two replacements below change the list
    // in place; a shared list would carry one case's condition into the next.
    for (const auto& p : predicados) {
        QStringList linhas = pesquisa::linhasPesquisa(consulta, QString(), d.subconsultaPedeApelido());
        pesquisa::substituirWhere(
            linhas, pesquisa::montarPredicado(QStringLiteral("NOME"), QString::fromUtf8(p.operador),
                                              QStringLiteral("x"), p.caixa, d.likePedeTexto())
                        .condicao);
        // The query was built without an order, so this covers setting one afterwards; the first
        // entry of this function covers an order given from the start.
        pesquisa::substituirOrderBy(linhas, QStringLiteral("CODIGO"));
        t(p.nome, linhas.join(u'\n'));
    }

    // The last name has a space and accented letters, so as an Oracle identifier it is valid only
    // between double quotes.
    CamposProvedor campos(
        {QStringLiteral("ID_RACA"), QStringLiteral("DESCRICAO"), QStringLiteral("Data Alteração")});
    // The assignment replaces the flags the field had, leaving it with these two alone. Wrapping
    // the first value in FlagsProvedor makes the | combine a set of flags instead of two plain
    // enum values.
    campos.campo(QStringLiteral("ID_RACA")).flags =
        FlagsProvedor(FlagProvedor::pfInWhere) | FlagProvedor::pfInKey;
    t("formularios.comandoUpdate", campos.comandoUpdate(QStringLiteral("KORIM_PEC.RACA")));
}

// The fixed label statements come first; the print statement, which depends on the fields of a
// layout, is then put together from sample fields the way a layout would supply them.
void etiquetas(const Dialeto& d, Textos& t) {
    t("etiquetas.pacotesDoLayoutEstacao", sql::pacotesDoLayoutEstacao());
    t("etiquetas.pacotesGrf", sql::pacotesGrf());
    t("etiquetas.layoutsGrf", sql::layoutsGrf());
    t("etiquetas.pacotesDosLayoutsGrf", sql::pacotesDosLayoutsGrf());
    t("etiquetas.arquivosGrf", sql::arquivosGrf());
    t("etiquetas.conteudoArquivoGrf", sql::conteudoArquivoGrf());
    t("etiquetas.registrarImpressaoGrf", sql::registrarImpressaoGrf(d));
    t("etiquetas.resolucaoImpressoraZebra", sql::resolucaoImpressoraZebra(d));
    t("etiquetas.layoutEtiquetaZpl", sql::layoutEtiquetaZpl());
    t("etiquetas.setarDataUtilizacaoLayout", sql::setarDataUtilizacaoLayout(d));
    t("etiquetas.camposLayout", sql::camposLayout());
    t("etiquetas.ultimaEtiqueta", sql::ultimaEtiqueta());
    t("etiquetas.segundaVia", sql::segundaVia());
    t("etiquetas.excluirRegistroAbate", sql::excluirRegistroAbate());

    // A print statement with one field of each kind over a data statement.
    const struct {
        // The C row carries a text of its own, with an apostrophe that would end an SQL string
        // early unless doubled. The V rows name columns that the data statement returns, two of
        // them with a format mask and one without.
        CampoLayout campo;
        TipoColunaLayout tipo;
    } campos[] = {
        {{1, QStringLiteral("C"), QVariant(), 5, QStringLiteral("D'AVILA")}, TipoColunaLayout::Outro},
        {{1, QStringLiteral("V"), QStringLiteral("9G990D00"), 8, QStringLiteral("PESO")},
         TipoColunaLayout::Numero},
        {{2, QStringLiteral("V"), QStringLiteral("DD/MM/YYYY"), 10, QStringLiteral("DATA_ABATE")},
         TipoColunaLayout::DataHora},
        {{2, QStringLiteral("V"), QVariant(), 4, QStringLiteral("CRACHA")}, TipoColunaLayout::Texto},
    };
    QString selecao;
    // The text is still empty for the first field alone, which therefore gets SELECT; the other
    // three get a comma in front, so none is left over at the end.
    for (const auto& c : campos)
        selecao += (selecao.isEmpty() ? QStringLiteral("SELECT ") : QStringLiteral(", ")) +
                   expressaoCampo(d, c.campo, c.tipo);
    // It has to return PESO, DATA_ABATE and CRACHA, the columns named by the V fields above. Its
    // bind stays in the text, as nothing is executed here.
    const QString dados =
        QStringLiteral("SELECT R.PESO, R.DATA_ABATE, R.CRACHA FROM KORIM_PEC.REGISTRO_ABATE R "
                       "WHERE R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE");
    t("etiquetas.comandoImpressaoLayout", comandoImpressaoLayout(d, selecao, dados));
    // A layout without fields gives an empty selection, and the result must still be a statement
    // that parses.
    t("etiquetas.comandoImpressaoLayoutSemCampos", comandoImpressaoLayout(d, QString(), dados));
}

// These are static methods called without an object, so no session or service is needed to obtain
// their texts.
void integracao(const Dialeto& d, Textos& t) {
    t("integracao.sqlEmpresa", TFMXAutenticacao::sqlEmpresa());
    t("integracao.sqlCredenciais", TFMXAutenticacao::sqlCredenciais());
    // The apostrophe in the name would close an SQL string early unless it is escaped. The next
    // call passes 0 instead of 7 and is recorded apart, as the form without an API.
    t("integracao.sqlBusca", TFMXRecursosAPI::sqlBusca(QStringLiteral("ECO'TRACE"), 7));
    t("integracao.sqlBuscaSemApi", TFMXRecursosAPI::sqlBusca(QStringLiteral("ECOTRACE"), 0));
    t("integracao.sqlLogIntegracao", TFMXEcoTrace::sqlLogIntegracao(d));
    t("integracao.sqlPesagemCarcaca", TFMXEcoTrace::sqlPesagemCarcaca(d));
    t("integracao.sqlTestaMetodo", TCorrelacionamentoEstacao::sqlTestaMetodo());
    t("integracao.sqlCorrelacionamento", TCorrelacionamentoEstacao::sqlCorrelacionamento(d));
}

// Takes no dialect because its one builder does not ask for one.
void perifericos(Textos& t) {
    t("perifericos.parametrosPeriferico", sql::parametrosPeriferico());
}

// The list is kept by hand, here and in the other groups: a builder that is not called is not
// written out and so never reaches the grammar check. A new station statement needs its own line,
// with a name not yet in use.
void estacao(const Dialeto& d, Textos& t) {
    t("estacao.pesquisaLote", sql::pesquisaLote(d));
    t("estacao.loteAbateAutomaticoEscala", sql::loteAbateAutomaticoEscala(d));
    t("estacao.loteAbate", sql::loteAbate(d));
    t("estacao.seqLote", sql::seqLote());
    t("estacao.seqGlobal", sql::seqGlobal());
    t("estacao.sequenciaGerada", sql::sequenciaGerada(d));
    t("estacao.resumoSequenciasGeradas", sql::resumoSequenciasGeradas(d));
    t("estacao.parametrosEstacao", sql::parametrosEstacao());
    t("estacao.tipoLeitorEstacao", sql::tipoLeitorEstacao());
    t("estacao.legendaIdade", sql::legendaIdade());

    // From here on the builders are static methods grouped by class, and the entry names repeat
    // the method names, so a statement the parser rejects leads straight to the code that builds
    // it.
    t("estacao.sqlRaca", ConsultasAtributos::sqlRaca(d));
    t("estacao.sqlTipificacao", ConsultasAtributos::sqlTipificacao(d));
    t("estacao.sqlQualidade", ConsultasAtributos::sqlQualidade(d));
    t("estacao.sqlGenero", ConsultasAtributos::sqlGenero(d));
    t("estacao.sqlValidaIdadeGenero", ConsultasAtributos::sqlValidaIdadeGenero(d));
    t("estacao.sqlLinhaAbate", ConsultasAtributos::sqlLinhaAbate(d));
    t("estacao.sqlCarimbo", ConsultasAtributos::sqlCarimbo(d));
    t("estacao.sqlMotivoDesclassificacao", ConsultasAtributos::sqlMotivoDesclassificacao(d));

    t("estacao.sql14Digitos", ConsultasIdentificacao::sql14Digitos(d));
    t("estacao.sqlSISBOV", ConsultasIdentificacao::sqlSISBOV(d));
    t("estacao.sqlSISBOVLote", ConsultasIdentificacao::sqlSISBOVLote(d));
    t("estacao.sqlVerificaDia", ConsultasIdentificacao::sqlVerificaDia(d));
    t("estacao.sqlIdade", ConsultasIdentificacao::sqlIdade(d));
    t("estacao.sqlRegistroAbate", ConsultasIdentificacao::sqlRegistroAbate(d));
    t("estacao.sqlDesclassificacao", ConsultasIdentificacao::sqlDesclassificacao(d));
    t("estacao.sqlVerificaDiaCurral", ConsultasIdentificacao::sqlVerificaDiaCurral(d));
    t("estacao.sqlVerificaCracha", ConsultasIdentificacao::sqlVerificaCracha(d));
    t("estacao.sqlVerificaIdentificadorRFIDLote",
      ConsultasIdentificacao::sqlVerificaIdentificadorRFIDLote(d));

    t("estacao.sqlSiglaRastreabilidade", ConsultasElegibilidade::sqlSiglaRastreabilidade(d));
    t("estacao.sqlMotivoDesclassifica", ConsultasElegibilidade::sqlMotivoDesclassifica(d));
    t("estacao.sqlMotivosDestino", ConsultasElegibilidade::sqlMotivosDestino(d));
    t("estacao.sqlGta", ConsultasElegibilidade::sqlGta(d));
    t("estacao.sqlFaixaAnimaisAbatidos", ConsultasElegibilidade::sqlFaixaAnimaisAbatidos(d));

    t("estacao.sqlInsereRegistro", RegistroAbateBanco::sqlInsereRegistro(d));
    t("estacao.sqlAuxiliarUpd", RegistroAbateBanco::sqlAuxiliarUpd(d));
    t("estacao.sqlIdadeCadastrada", RegistroAbateBanco::sqlIdadeCadastrada(d));
    t("estacao.sqlClassificacaoPesagem", RegistroAbateBanco::sqlClassificacaoPesagem(d));
    t("estacao.sqlSexoGenero", RegistroAbateBanco::sqlSexoGenero(d));
    t("estacao.sqlDocumentoRegistrado", RegistroAbateBanco::sqlDocumentoRegistrado(d));
    t("estacao.sqlLoteDaSequencia", RegistroAbateBanco::sqlLoteDaSequencia(d));
    // Unlike the other statements of this class, this one is built without the dialect. The
    // integration group has a method of the same name, and the prefix before the dot keeps the two
    // entries apart.
    t("estacao.sqlTestaMetodo", RegistroAbateBanco::sqlTestaMetodo());
}

} // namespace

// Exits with 2 when called with the wrong number of arguments, 1 when the file cannot be opened or
// written, and 0 on success, so a calling script can tell these apart.
int main(int argc, char** argv) {
    // Qt receives argc by reference and may remove options that it handles itself, so the check
    // below counts what is left.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s <arquivo.json>\n", argv[0]);
        return 2;
    }
    // The dialect is created directly, with no connection behind it; everything below depends on
    // its builders working from their arguments alone.
    const DialetoOracle oracle;
    // The groups all add to this one object, so the order of the calls is the order of the entries
    // in the JSON.
    Textos textos;
    fragmentosDoDialeto(oracle, textos);
    modulo(oracle, textos);
    pesquisas(oracle, textos);
    etiquetas(oracle, textos);
    integracao(oracle, textos);
    perifericos(textos);
    estacao(oracle, textos);

    // The file is opened only after every text has been built, so a failure while building leaves
    // an earlier result untouched. The argument arrives in the system's own encoding, hence
    // fromLocal8Bit.
    QFile arquivo(QString::fromLocal8Bit(argv[1]));
    // The write is attempted only if the file opened, and it returns -1 on error; both failures
    // end in the same message, with the reason taken from errorString. Truncate drops the previous
    // contents, so a shorter result leaves no old text at the end.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(textos.json()) < 0) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(arquivo.errorString()));
        return 1;
    }
    return 0;
}
