/*
 * Runs the station's checks in order of dependency and gathers one list of results. The database's
 * checks form a chain: `espera` takes the name of the item that stopped it, and the items that
 * needed it are listed as depending on that name instead of being run. The login, schema and role
 * share a temporary connection, while the later checks use the session in `dados`. The printers
 * are checked outside the chain, so they run even with no settings text.
 */
#include "diagnostico/verificacao_estacao.h"

#include "diagnostico/item_servico.h"
#include "diagnostico/itens_banco.h"
#include "diagnostico/itens_perifericos.h"
#include "labels/porta_graficos.h"
#include "module/configuracao_conexao.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nome_estacao.h"
#include "peripherals/parametrizacao_periferico.h"
#include "peripherals/rotinas_porta.h"

#include <QSqlDatabase>
#include <QUuid>
#include <optional>

namespace korim::diagnostico {

namespace {

// The check's own login connection, removed when it goes (after every handle to it).
class NomeConexao {
public:
    // The random part keeps two checks in the same process from sharing a connection name, which
    // in Qt would replace the earlier connection.
    NomeConexao()
        : nome_(QStringLiteral("korim-verificacao-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}
    // The connection may never have been added, hence the test. The argument false keeps
    // database() from opening it again, and that temporary handle is gone before removeDatabase,
    // which warns when handles remain.
    ~NomeConexao() {
        if (QSqlDatabase::contains(nome_)) {
            QSqlDatabase::database(nome_, false).close();
            QSqlDatabase::removeDatabase(nome_);
        }
    }
    // A copy would remove the same connection a second time, or while the first owner still uses
    // it.
    NomeConexao(const NomeConexao&) = delete;
    NomeConexao& operator=(const NomeConexao&) = delete;
    const QString& nome() const { return nome_; }

private:
    QString nome_;
};

void dependemDe(QList<ItemVerificacao>& itens, const QStringList& nomes, const QString& anterior) {
    for (const QString& n : nomes)
        itens << ItemVerificacao::dependeDe(n, anterior);
}

// Adds two items on each path, reader 1 and then reader 2, so a reader that is not used still
// shows in the list as passed.
void verificarLeitores(QList<ItemVerificacao>& itens, const TParametrizacaoPeriferico& p) {
    // The window opens no serial reader on a workstation without a serial port.
    if (p.TerminalSemPortaSerial != 0) {
        for (const QString& leitor : {item::leitor1, item::leitor2})
            itens << ItemVerificacao::ok(leitor, QStringLiteral("estação sem porta serial"));
        return;
    }
    itens << (p.usaLeitor1Serial() ? verificarLeitor(item::leitor1, ParametrosLeitor::leitor1(p))
                                   : ItemVerificacao::ok(item::leitor1, QStringLiteral("não serial")));
    // Reader 2 has a switch of its own, and just the value 1 turns it on; after that the serial
    // test is the same as for reader 1.
    if (p.AtivaLeitor2 != 1)
        itens << ItemVerificacao::ok(item::leitor2, QStringLiteral("não usado nesta estação"));
    else
        itens << (p.usaLeitor2Serial() ? verificarLeitor(item::leitor2, ParametrosLeitor::leitor2(p))
                                       : ItemVerificacao::ok(item::leitor2, QStringLiteral("não serial")));
}

// `semEmpresa`: the item the company's parameters wait for, when they could not be read.
void verificarImpressoras(QList<ItemVerificacao>& itens, const std::optional<ParametrosEmpresa>& empresa,
                          const QString& semEmpresa) {
    // The identification label goes to "TSPRN", the workstation's current printer.
    itens << verificarPortaImpressao(item::impressoraSistema, QStringLiteral("TSPRN"),
                                     DestinoPorta::ImpressoraDoSistema);
    // Three cases: parameters not read, so the item waits on `semEmpresa`; label not printed,
    // which passes; label printed, so its port is opened.
    if (!empresa)
        itens << ItemVerificacao::dependeDe(item::etiquetaCouro, semEmpresa);
    else if (!empresa->imprimeEtiquetaCouro)
        itens << ItemVerificacao::ok(item::etiquetaCouro, QStringLiteral("não impressa nesta estação"));
    else
        itens << verificarPortaImpressao(item::etiquetaCouro, empresa->portaEtiquetaCouro,
                                         destinoEtiqueta(empresa->portaEtiquetaCouro));

    const QString& graficos = item::portaGraficos;
    // When there is no recorded port, no item is added and the list is one shorter. The catch is
    // for a failure to read the setting, which would otherwise end the whole check and lose the
    // items already gathered.
    try {
        if (const std::optional<QString> porta = lerPortaGraficos())
            itens << verificarPortaImpressao(graficos, *porta, destinoGraficos(*porta));
    } catch (const std::exception& e) {
        itens << ItemVerificacao::falha(
            graficos, QString::fromUtf8(e.what()),
            QStringLiteral("grave de novo a porta na janela de envio de gráficos"));
    }
}
} // namespace

QList<ItemVerificacao> verificarEstacao(const QString& configuracao) {
    QList<ItemVerificacao> itens;
    const QString estacao = NomeEstacao();
    const QString itemEstacao = item::estacao(estacao);

    // What the database's items wait for: empty while they can run. The printers and the graphics
    // port need no database and are checked whatever failed before them.
    QString espera;
    TGlobal_Library dados;
    if (configuracao.trimmed().isEmpty()) {
        // The settings file gets no item here; its name appears just as what the other items wait
        // for.
        espera = item::arquivoConfiguracao;
    } else {
        try {
            dados.configurar(ConfiguracaoConexao::interpretar(configuracao));
        } catch (const Erro& e) {
            itens << ItemVerificacao::falha(
                item::configuracaoConexao, e.mensagem(),
                QStringLiteral("corrija DRIVER NAME no arquivo de configuração (Oracle ou PostgreSQL)"));
            espera = item::configuracaoConexao;
        }
    }

    if (espera.isEmpty()) {
        // `nome` must stay declared before `login`: locals are destroyed in reverse order, so the
        // handle goes first and the connection is removed after it. Swapped, the removal would
        // find the handle still in use.
        const NomeConexao nome;
        QSqlDatabase login;
        const ItemVerificacao itemLogin = verificarLogin(dados, nome.nome(), login);
        itens << itemLogin;
        // Each branch adds the login, schema and role items once. For example, with a good login
        // and a failed schema the list gets login passed, schema failed and role depending on
        // schema, and `espera` becomes the schema.
        if (!itemLogin.passou()) {
            espera = item::login;
            dependemDe(itens, {item::esquema, item::papel}, espera);
        } else if (const ItemVerificacao esquema = verificarEsquema(login, dados.dialeto());
                   !esquema.passou()) {
            itens << esquema;
            espera = item::esquema;
            dependemDe(itens, {item::papel}, espera);
        } else {
            itens << esquema;
            const ItemVerificacao papel = verificarPapel(dados, login);
            itens << papel;
            if (!papel.passou())
                espera = item::papel;
        }
    } else {
        dependemDe(itens, {item::login, item::esquema, item::papel}, espera);
    }

    // `empresa` has a value just when the company's row passed. `lidos` is kept apart because its
    // company number is also used below when that check failed.
    std::optional<ParametrosEmpresa> empresa;
    ParametrosEmpresa lidos;
    // Starts equal to `espera` but can part from it: if the company's row fails on an open
    // session, this names the parameters while `espera` stays empty, so the leather label waits
    // and the service is still checked.
    QString semEmpresa = espera;
    if (!espera.isEmpty()) {
        dependemDe(itens, {item::parametrosEmpresa, itemEstacao, item::leitor1, item::leitor2}, espera);
    } else {
        // The company's row and the workstation's row are read apart: one missing says nothing of the
        // other.
        const ItemVerificacao parametros = verificarParametrosEmpresa(dados, lidos);
        itens << parametros;
        if (parametros.passou())
            empresa = lidos;
        else
            semEmpresa = item::parametrosEmpresa;
        // The parameters' item can fail with the session open or closed. Just a closed session
        // stops the items that follow.
        if (!dados.aberta()) {
            // The station's own session did not open: the parameters' line says why.
            espera = item::parametrosEmpresa;
            dependemDe(itens, {itemEstacao, item::leitor1, item::leitor2}, espera);
        } else {
            TParametrizacaoPeriferico periferico;
            const ItemVerificacao itemPeriferico =
                verificarEstacao(dados, lidos.empresa, estacao, periferico);
            itens << itemPeriferico;
            // A failed station row holds back the readers alone. `espera` is left empty, since the
            // service check does not use that row.
            if (itemPeriferico.passou())
                verificarLeitores(itens, periferico);
            else
                dependemDe(itens, {item::leitor1, item::leitor2}, itemEstacao);
        }
    }

    verificarImpressoras(itens, empresa, semEmpresa);
    itens << (espera.isEmpty() ? verificarServico(dados, lidos.empresa)
                               : ItemVerificacao::dependeDe(item::servico, espera));
    return itens;
}

} // namespace korim::diagnostico
