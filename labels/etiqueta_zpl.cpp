/*
 * Prints template labels: it reads the station's printer resolution, fetches the layout's data
 * statement and the template for that resolution, runs the statement with the caller's parameters
 * and sends one filled template per row to the port. The public print calls end in one internal
 * routine and differ in where the parameters and the prepared statements come from. Errors in the
 * layout itself, such as a missing row or blank text, leave no usage mark; once work on the data
 * statement begins, the layout's use is recorded on success and on failure alike.
 */
#include "labels/etiqueta_zpl.h"

#include "labels/canal_impressora.h"
#include "labels/codificacao_texto.h"
#include "labels/marcadores_etiqueta.h"
#include "labels/nomes_coluna.h"
#include "module/consulta.h"
#include "module/dialeto.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nome_estacao.h"
#include "module/nulavel.h"

#include <QSqlRecord>

namespace korim {

namespace sql {

QString resolucaoImpressoraZebra(const Dialeto& d) {
    return QStringLiteral(" select B.RESOLUCAO_IMPRESSORA_ZEBRA \n"
                          "   from korim_pcp.parametro_balanca b \n"
                          "  where b.codigo_empresa = ") +
           d.funcao(QStringLiteral("KORIM.PKG_KORIM.Get_Empresa")) +
           QStringLiteral(" \n"
                          "    and b.estacao = :estacao ");
}

QString layoutEtiquetaZpl() {
    return QStringLiteral(
        "SELECT L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi, L.LAYOUT_ETIQUETA_600dpi \n"
        "  FROM KORIM_VEN.LAYOUT_EXP L \n"
        " WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP \n"
        "   AND L.NOVO_LAYOUT = 1 ");
}

QString setarDataUtilizacaoLayout(const Dialeto& d) {
    return d.bloco(QStringLiteral("korim_ven.pkg_layout_exp.setar_data_utilizacao"),
                   QStringLiteral(":id_layout_exp"));
}

} // namespace sql

QString textoChaveLayout(double idLayoutExp) {
    // Fifteen digits keep a long key whole: 1234567 stays "1234567", while Qt's default of six
    // would write "1.23457e+06".
    return QString::number(idLayoutExp, 'g', 15);
}

QString colunaModeloDaResolucao(const QString& resolucao) {
    if (resolucao == u"1")
        return QStringLiteral("LAYOUT_ETIQUETA");
    if (resolucao == u"2")
        return QStringLiteral("LAYOUT_ETIQUETA_300dpi");
    if (resolucao == u"3")
        return QStringLiteral("LAYOUT_ETIQUETA_600dpi");
    return QString();
}

ConsultasEtiquetaZpl::ConsultasEtiquetaZpl(const QSqlDatabase& db)
    : resolucao(db), layout(db), dados(db), dataUtilizacao(db) {}

namespace {

Consulta& preparada(Consulta& q, const QString& texto) {
    // A statement already holding this text is reused, so only new values are bound on later
    // calls.
    if (q.sql() != texto)
        q.preparar(texto);
    return q;
}

void setarDataUtilizacao(TGlobal_Library& db, double idLayoutExp, Consulta& consulta) {
    Consulta& q = preparada(consulta, sql::setarDataUtilizacaoLayout(db.dialeto()));
    q.vincular(QStringLiteral("id_layout_exp"), idLayoutExp);
    q.executar();
    q.fechar();
}

} // namespace

void SetarDataUtilizacaoLayout(TGlobal_Library& db, double idLayoutExp) {
    Consulta q(db.DBXConnection());
    setarDataUtilizacao(db, idLayoutExp, q);
}

namespace {

QString resolucaoDaEstacao(TGlobal_Library& db, Consulta& consulta) {
    Consulta& q = preparada(consulta, sql::resolucaoImpressoraZebra(db.dialeto()));
    q.vincular(QStringLiteral("estacao"), NomeEstacao());
    q.executar();
    // A station without a row prints as code "1", the 203 dpi template.
    const QString resolucao = q.proximo() ? comoTexto(q.valor(0)) : QStringLiteral("1");
    q.fechar();
    return resolucao;
}

const QString& nomeDaResolucao(const QString& resolucao) {
    static const QString nomes[] = {QStringLiteral("203 dpi"), QStringLiteral("300 dpi"),
                                    QStringLiteral("600 dpi")};
    // Called only after colunaModeloDaResolucao accepted the code, so the index is 0 to 2: "3"
    // reads entry 2, "600 dpi".
    return nomes[resolucao.toInt() - 1];
}

bool imprimir(const TParametrosEtiquetaList& lista, TGlobal_Library& db, const QString& porta,
              double idLayoutExp, ConsultasEtiquetaZpl& c) {
    const QString chave = textoChaveLayout(idLayoutExp);
    const QString resolucao = resolucaoDaEstacao(db, c.resolucao);

    QString comando;
    QString modelo;
    {
        Consulta& layout = preparada(c.layout, sql::layoutEtiquetaZpl());
        // Closed on every way out, so that the kept statement holds no rows between labels.
        struct Fecha {
            Consulta& q;
            ~Fecha() { q.fechar(); }
        } fecha{layout};
        layout.vincular(QStringLiteral("ID_LAYOUT_EXP"), idLayoutExp);
        layout.executar();
        if (!layout.proximo())
            throw Erro(QStringLiteral("Layout Etiqueta (") + chave +
                       QStringLiteral(") não localizado. Por favor verifique."));
        comando = comoTexto(layout.valor(QStringLiteral("SQL")));
        if (semBrancosNasPontas(comando).isEmpty())
            throw Erro(QStringLiteral("O campo Comando SQL do Layout Etiqueta (") + chave +
                       QStringLiteral(") está vazio. Por favor verifique."));
        const QString coluna = colunaModeloDaResolucao(resolucao);
        // An unknown code is no error: modelo stays empty, and the data statement still runs and
        // counts as a use.
        if (!coluna.isEmpty()) {
            modelo = comoTexto(layout.valor(coluna));
            if (semBrancosNasPontas(modelo).isEmpty())
                throw Erro(QStringLiteral("O campo Código ZPL ") + nomeDaResolucao(resolucao) +
                           QStringLiteral(" do Layout Etiqueta (") + chave +
                           QStringLiteral(") está vazio. Por favor verifique."));
        }
    }

    // From here on the layout counts as used, whatever happens.
    Consulta& dados = c.dados;
    try {
        if (c.textoDados != comando) {
            // Emptied before the attempt: if preparar throws, the next call does not take the old
            // text for a prepared statement and prepares again.
            c.textoDados.clear();
            dados.preparar(comando);
            c.textoDados = comando;
        }
        // The statement decides which values are needed: a declared name the caller lacks stops
        // the print, while a surplus parameter in lista is ignored.
        for (const QString& nome : parametrosDeclarados(comando)) {
            const TParametrosEtiqueta* parametro = lista.GetParam(nome);
            if (parametro == nullptr)
                throw Erro(QStringLiteral("Parâmetro (") + nome +
                           QStringLiteral(") informado no SQL do Layout de Etiqueta (") + chave +
                           QStringLiteral(") não previsto na Rotina de Impressão"));
            dados.vincular(nome, valorComTipo(*parametro));
        }
        dados.executar();
        const QSqlRecord registro = dados.query().record();
        QList<ColunaEtiqueta> colunas;
        // Column names are the same for all rows, so they are set once and only the values change
        // in the loop.
        for (int i = 0; i < registro.count(); ++i)
            colunas.append({nomeColunaComoOracle(db.dialeto(), registro.fieldName(i)), QVariant()});
        while (dados.proximo()) {
            for (int i = 0; i < colunas.size(); ++i)
                colunas[i].valor = dados.valor(i);
            // Each row goes out at once as its own port operation, so a failure on the third row
            // leaves the first two already sent.
            EnviarTextoImpressora(preencherModelo(modelo, colunas), porta);
        }
    } catch (...) {
        dados.fechar();
        // Marked here as well because the rethrow skips the lines below.
        setarDataUtilizacao(db, idLayoutExp, c.dataUtilizacao);
        throw;
    }
    dados.fechar();
    setarDataUtilizacao(db, idLayoutExp, c.dataUtilizacao);
    // A statement that returns no row also ends here and reports true.
    return true;
}

} // namespace

bool TParametrosEtiquetaList::Imprimir(TGlobal_Library& db, const QString& porta, double idLayoutExp) {
    ConsultasEtiquetaZpl consultas(db.DBXConnection());
    return imprimir(*this, db, porta, idLayoutExp, consultas);
}

bool ImprimirEtiquetaZPL(TGlobal_Library& db, const ComandoEtiqueta& query, const QString& porta,
                         double idLayoutExp, ConsultasEtiquetaZpl& consultas) {
    TParametrosEtiquetaList lista;
    // Gathered into a list so that GetParam can look the values up by name.
    for (const TParametrosEtiqueta& p : query.parametros)
        lista.Add(p);
    return imprimir(lista, db, porta, idLayoutExp, consultas);
}

bool ImprimirEtiquetaZPL(TGlobal_Library& db, const ComandoEtiqueta& query, const QString& porta,
                         double idLayoutExp) {
    // These statements live for this one call, so nothing stays prepared afterwards.
    ConsultasEtiquetaZpl consultas(db.DBXConnection());
    return ImprimirEtiquetaZPL(db, query, porta, idLayoutExp, consultas);
}

} // namespace korim
