/*
 * Reads and writes the parameters that steer the station, kept in one row per company and one row
 * shared by the whole system. Static lists describe the columns, and both the SQL and the printed
 * lines are built from them, so a column is added by adding an entry. Reading selects the columns
 * in list order and pairs values with entries by index; writing splits the assignments between the
 * two rows, stores them in one transaction and reports after the commit.
 */
#include "admin/parametros_empresa.h"

#include "admin/erros_admin.h"
#include "module/consulta.h"

namespace korim::admin {

namespace {
// Builds a 0/1 field one character long. The members of Campo are filled by position, so a change
// to their order there must be repeated in these three helpers.
Campo sinal(const char16_t* nome, const char16_t* significado, bool obrigatorio = false) {
    Campo c{QString::fromUtf16(nome),       Campo::Tipo::Sinal, 1, {}, false, obrigatorio,
            QString::fromUtf16(significado)};
    return c;
}
// A field limited to a fixed list of values. `numero` is true where the options are digits, as for
// "0", "1", "2", and false for letter codes such as "C" and "E"; the length limit stays 0.
Campo opcao(const char16_t* nome, QStringList opcoes, bool numero, const char16_t* significado) {
    return Campo{QString::fromUtf16(nome),       Campo::Tipo::Opcao, 0, std::move(opcoes), numero, false,
                 QString::fromUtf16(significado)};
}
Campo campo(const char16_t* nome, Campo::Tipo tipo, int limite, const char16_t* significado) {
    return Campo{QString::fromUtf16(nome), tipo, limite, {}, false, false, QString::fromUtf16(significado)};
}

// Names qualified with their schema, because they are put into the SQL text as they stand and must
// not depend on the search path.
const QString kTabelaEmpresa = QStringLiteral("korim_pec.parametros");
const QString kTabelaSistema = QStringLiteral("korim.config_korim");

// One row's fields as text, in the order of `campos`; empty when there is no row.
QList<QVariant> lerLinha(const QSqlDatabase& db, const QList<Campo>& campos, const QString& tabela,
                         const QString& chave, const QVariant& valorChave) {
    // Every column is cast to text, so numbers and strings reach textoDoValor in one form.
    // Identifiers cannot be bound as parameters, so names are inserted into the statement and must
    // come from the constant lists; the key's value is bound.
    QStringList colunas;
    for (const Campo& c : campos)
        colunas << QStringLiteral("CAST(%1 AS text)").arg(c.nome);
    Consulta q(db);
    q.preparar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :chave")
                   .arg(colunas.join(QStringLiteral(", ")), tabela, chave));
    q.vincular(QStringLiteral("chave"), valorChave);
    q.executar();
    FechaConsultaAoSair fecha(q);
    // A row whose columns are all NULL still gives one null entry per field, so an empty list can
    // only mean that the row is missing.
    QList<QVariant> valores;
    if (q.proximo())
        for (qsizetype i = 0; i < campos.size(); ++i)
            valores << q.valor(int(i));
    return valores;
}

// Negative widths pad on the right: the name to 31 characters, one more than the longest name in
// the lists, and the value to 14. A longer value is not cut; it pushes the meaning to the right.
QString linhaCampo(const Campo& c, const QVariant& valor) {
    return QStringLiteral("  %1 %2 %3").arg(c.nome, -31).arg(textoDoValor(c, valor), -14).arg(c.significado);
}

// Creates the row (key and the fields given) or changes the fields given, under a row lock.
// Gives true when the row was created.
bool gravarLinha(const QSqlDatabase& db, const QString& tabela, const QString& chave,
                 const QVariant& valorChave, const QList<Atribuicao>& atribuicoes) {
    // FOR UPDATE holds the row until the transaction ends, so this must run inside the caller's
    // transaction; otherwise the lock would be gone before the UPDATE.
    Consulta existe(db);
    existe.preparar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :chave FOR UPDATE").arg(tabela, chave));
    existe.vincular(QStringLiteral("chave"), valorChave);
    existe.executar();
    const bool havia = existe.proximo();
    existe.fechar();

    // Three lists built in step, with placeholders numbered by position. Fields a and b give "a =
    // :v0, b = :v1" for the UPDATE, or columns "chave, a, b" with values ":chave, :v0, :v1" for
    // the INSERT, where chave stands for the key column.
    QStringList colunas;
    QStringList parametros;
    QStringList pares;
    for (qsizetype i = 0; i < atribuicoes.size(); ++i) {
        colunas << atribuicoes[i].campo->nome;
        parametros << QStringLiteral(":v%1").arg(i);
        pares << QStringLiteral("%1 = :v%2").arg(atribuicoes[i].campo->nome).arg(i);
    }
    Consulta q(db);
    if (havia) {
        // An UPDATE with nothing after SET is a syntax error, so an existing row is left alone. A
        // missing row is still inserted with its key only.
        if (atribuicoes.isEmpty())
            return false;
        q.preparar(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :chave")
                       .arg(tabela, pares.join(QStringLiteral(", ")), chave));
    } else {
        q.preparar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(tabela, (QStringList{chave} + colunas).join(QStringLiteral(", ")),
                            (QStringList{QStringLiteral(":chave")} + parametros).join(QStringLiteral(", "))));
    }
    // Both statements name :chave, as the WHERE condition or as the first inserted value, so one
    // binding serves either.
    q.vincular(QStringLiteral("chave"), valorChave);
    for (qsizetype i = 0; i < atribuicoes.size(); ++i)
        q.vincular(QStringLiteral("v%1").arg(i), atribuicoes[i].valor);
    q.executar();
    return !havia;
}

QString nomes(const QList<Atribuicao>& atribuicoes) {
    QStringList r;
    for (const Atribuicao& a : atribuicoes)
        r << QStringLiteral("%1=%2").arg(a.campo->nome, textoDoValor(*a.campo, a.valor));
    return r.join(u' ');
}
} // namespace

// The order here is the order of the SELECT and of the printed lines. The list is built on first
// use and lives to the end of the program, so references to it and pointers to its entries stay
// valid.
const QList<Campo>& camposEmpresa() {
    static const QList<Campo> campos{
        sinal(u"utiliza_seq_escala_abate", u"1: o lote vem da escala de abate, sem o operador escolher"),
        opcao(u"ponto_leitura_cracha_rastreab",
              {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}, true,
              u"1: crachá ou etiqueta tratados neste ponto; 2: no ponto de controle #2"),
        opcao(u"metodo_identifica_animal_abate", {QStringLiteral("C"), QStringLiteral("E")}, false,
              u"C: animal identificado por crachá lido; E: por etiqueta impressa aqui"),
        campo(u"id_layout_etq_identifica_abate", Campo::Tipo::Inteiro, 10,
              u"layout da etiqueta de identificação (korim_ven.layout_exp)"),
        opcao(u"modo_desclassificacao_rastreab", {QStringLiteral("1"), QStringLiteral("2")}, true,
              u"2: anomalias calculadas pela estação; outro valor: marcadas pelo operador"),
        campo(u"motivo_desclassifica_canaleta", Campo::Tipo::Texto, 20,
              u"código do motivo da desclassificação manual"),
        sinal(u"limpa_brinco_primeiro_ponto",
              u"1: brinco e atributos limpos entre animais, mesmo após código de rastreabilidade"),
        sinal(u"obriga_raca_primeiro_ponto", u"1: raça obrigatória para confirmar"),
        sinal(u"informa_genero_primeiro_ponto", u"1: campo gênero mostrado e usado"),
        campo(u"tolerancia_mes", Campo::Tipo::Inteiro, 3, u"tolerância de idade, em meses (vazio: 0)"),
        sinal(u"utiliza_tolerancia_descl_idade", u"1: a tolerância vale na desclassificação por idade"),
        sinal(u"informar_veiculo_ponto1", u"1: campo carimbo de recebimento mostrado e exigido"),
        sinal(u"exibir_quadro_ponto1", u"1: mostra o quadro de sequências geradas"),
        opcao(u"ponto_desclass_cronologia", {QStringLiteral("CAL"), QStringLiteral("CUR")}, false,
              u"ponto que aplica a regra de cronologia: CAL (este) ou CUR"),
        sinal(u"nao_altera_classif_ponto_ant", u"1: tipificação e qualidade mostradas e capturadas"),
        sinal(u"imprimir_etiqueta_couro_p1",
              u"1: imprime a etiqueta de couro neste ponto, quando a ordem pede"),
        campo(u"id_layout_etiqueta_couro", Campo::Tipo::Inteiro, 10, u"layout da etiqueta de couro"),
        campo(u"porta_impressao_ponto1_couro", Campo::Tipo::PortaImpressao, 200,
              u"porta da impressora da etiqueta de couro (vazio: nenhuma)"),
        sinal(u"cadastrar_gta_lote_abate", u"1: GTAs ligadas ao próprio lote; 0: às dos currais do lote",
              true),
        sinal(u"abate_genero_nao_negociado", u"1: oferece todas as espécies; 0: só as da ordem de compra",
              true),
    };
    return campos;
}

const QList<Campo>& camposSistema() {
    static const QList<Campo> campos{
        sinal(u"buscar_seq_rastreabilidade",
              u"0: desligado; 1 ou vazio: com tipo_sequencia_abate E, sequência da faixa do lote"),
        opcao(u"tipo_sequencia_abate", {QStringLiteral("E")}, false,
              u"E: sequências numeradas por empresa; vazio: entre todas as empresas"),
        campo(u"codigo_pais_empresa", Campo::Tipo::Inteiro, 5,
              u"país da empresa; 5860: o brinco é a sequência"),
    };
    return campos;
}

// The joined list holds its own copies of the entries, so a Campo found here has a different
// address from its twin in camposEmpresa() or camposSistema(). Code that compares them must go by
// name.
const QList<Campo>& ParametrosEmpresa::camposDefinir() {
    static const QList<Campo> campos = camposEmpresa() + camposSistema();
    return campos;
}

ParametrosEmpresa::ParametrosEmpresa(QSqlDatabase db, Relato relato)
    : db_(std::move(db)), relato_(std::move(relato)) {}

// A missing company row is an error, but a missing system row is only noted in its heading.
QStringList ParametrosEmpresa::mostrar(qint32 empresa) const {
    const QList<QVariant> linha =
        lerLinha(db_, camposEmpresa(), kTabelaEmpresa, QStringLiteral("codigo_empresa"), QVariant(empresa));
    if (linha.isEmpty())
        throw ErroRecusa(QString::fromUtf16(u"A empresa %1 não tem parâmetros (linha em %2): crie-a com "
                                            u"korim-admin empresa definir %1 CAMPO=VALOR …")
                             .arg(empresa)
                             .arg(kTabelaEmpresa));
    QStringList r;
    r << QString::fromUtf16(u"empresa %1 (%2):").arg(empresa).arg(kTabelaEmpresa);
    for (qsizetype i = 0; i < linha.size(); ++i)
        r << linhaCampo(camposEmpresa()[i], linha[i]);
    const QList<QVariant> sistema =
        lerLinha(db_, camposSistema(), kTabelaSistema, QStringLiteral("id"), QVariant(1));
    r << QString::fromUtf16(u"sistema (%1, uma linha só, vale para todas as empresas%2):")
             .arg(kTabelaSistema, sistema.isEmpty() ? QString::fromUtf16(u"; ainda sem a linha") : QString());
    // Without the system row each field is still listed, with a null value, so the reader sees
    // what can be set.
    for (qsizetype i = 0; i < camposSistema().size(); ++i)
        r << linhaCampo(camposSistema()[i], sistema.isEmpty() ? QVariant() : sistema[i]);
    return r;
}

// Assignments are sorted by looking up the field's name among the company's; whatever is not found
// there goes to the system row. A name in neither list would therefore end in the system's SQL,
// which is why the assignments must come from camposDefinir().
void ParametrosEmpresa::definir(qint32 empresa, const QList<Atribuicao>& atribuicoes) const {
    QList<Atribuicao> daEmpresa;
    QList<Atribuicao> doSistema;
    for (const Atribuicao& a : atribuicoes)
        (campoPorNome(camposEmpresa(), a.campo->nome) ? daEmpresa : doSistema) << a;
    // The company's row is written even when no company field was given: setting only
    // codigo_pais_empresa for company 5 without a row also creates row 5. The system row is
    // touched only when one of its fields is given. Neither write counts before confirmar().
    Transacao t(db_);
    const bool criada =
        gravarLinha(db_, kTabelaEmpresa, QStringLiteral("codigo_empresa"), QVariant(empresa), daEmpresa);
    const bool sistemaCriado = !doSistema.isEmpty() &&
                               gravarLinha(db_, kTabelaSistema, QStringLiteral("id"), QVariant(1), doSistema);
    t.confirmar();
    // Reported after the commit, so no message announces a change that was not stored. An existing
    // company row with no field given produces no line.
    if (criada)
        relato_(QString::fromUtf16(u"empresa %1: parâmetros criados%2")
                    .arg(empresa)
                    .arg(daEmpresa.isEmpty() ? QString() : QStringLiteral(": ") + nomes(daEmpresa)));
    else if (!daEmpresa.isEmpty())
        relato_(QString::fromUtf16(u"empresa %1: alterado: %2").arg(empresa).arg(nomes(daEmpresa)));
    if (!doSistema.isEmpty())
        relato_(
            QString::fromUtf16(u"sistema (todas as empresas): %1: %2")
                .arg(sistemaCriado ? QString::fromUtf16(u"linha criada") : QString::fromUtf16(u"alterado"),
                     nomes(doSistema)));
}

} // namespace korim::admin
