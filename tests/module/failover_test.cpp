// A primary with a streaming standby (scripts/pg-replica.sh): the session asks for the host that
// accepts writes, and after the primary is lost and the standby promoted, the next statement finds
// the new primary by itself.
#include "module/consulta.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/utilitarios_banco.h"
#include "tests/support/banco_teste.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace korim;

namespace {

QString leArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing " + caminho.toStdString());
    return QString::fromUtf8(f.readAll()).trimmed();
}

// The pair, started for the test and stopped after it.
class ParReplicado {
public:
    ParReplicado() {
        roda(QStringLiteral("start"));
        portaPrimario = leArquivo(pasta.filePath(QStringLiteral("primario/port"))).toInt();
        portaStandby = leArquivo(pasta.filePath(QStringLiteral("standby/port"))).toInt();
        socketPrimario = leArquivo(pasta.filePath(QStringLiteral("primario/socket")));
        socketStandby = leArquivo(pasta.filePath(QStringLiteral("standby/socket")));
    }
    ~ParReplicado() {
        for (const QString& nome : QSqlDatabase::connectionNames())
            if (nome.startsWith(QStringLiteral("par-")))
                QSqlDatabase::removeDatabase(nome);
        try {
            roda(QStringLiteral("stop"));
        } catch (const std::exception&) {
            // A cluster left behind only costs /tmp space; the next start replaces it.
        }
    }
    void promove() { roda(QStringLiteral("promote")); }

    // Runs a superuser statement on the given server's database; false when it fails.
    static bool admin(const QString& socket, int porta, const QString& banco, const QString& sql) {
        const QString nome = QStringLiteral("par-%1-%2").arg(porta).arg(banco);
        QSqlDatabase db = QSqlDatabase::contains(nome)
                              ? QSqlDatabase::database(nome, false)
                              : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
        db.setHostName(socket);
        db.setPort(porta);
        db.setDatabaseName(banco);
        db.setUserName(QStringLiteral("postgres"));
        if (!db.isOpen() && !db.open())
            return false;
        QSqlQuery q(db);
        const bool ok = q.exec(sql);
        db.close();
        return ok;
    }

    QTemporaryDir pasta;
    int portaPrimario = 0;
    int portaStandby = 0;
    QString socketPrimario;
    QString socketStandby;

private:
    void roda(const QString& acao) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"),
                {QStringLiteral(KORIM_SOURCE_DIR "/scripts/pg-replica.sh"), acao, pasta.path()});
        if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error("pg-replica.sh " + acao.toStdString() +
                                     " failed: " + p.readAll().toStdString());
    }
};

int portaDoServidor(Consulta& q) {
    q.executar();
    if (!q.proximo())
        throw std::runtime_error("no row");
    return q.valor(0).toInt();
}

} // namespace

TEST(Failover, AposPromoverOStandbyAProximaOperacaoSegueNoNovoPrimario) {
    ParReplicado par;
    const QString banco = QStringLiteral("t_failover");
    ASSERT_TRUE(ParReplicado::admin(par.socketPrimario, par.portaPrimario, QStringLiteral("postgres"),
                                    QStringLiteral("CREATE DATABASE t_failover TEMPLATE korim_template")));
    const QDeadlineTimer prazo(30000);
    while (!ParReplicado::admin(par.socketStandby, par.portaStandby, banco, QStringLiteral("SELECT 1")))
        ASSERT_FALSE(prazo.hasExpired()) << "the standby never received the database";

    // The standby is listed first: the session still goes to the host that accepts writes.
    TGlobal_Library db;
    db.configurar(ConfiguracaoConexao::interpretar(
        QStringLiteral(
            "SERVER NAME=127.0.0.1:%1,127.0.0.1:%2/%3\nUSER NAME=%4\nPASSWORD=%5\nDEFAULT COMPANY=3\n"
            "DRIVER NAME=PostgreSQL\n")
            .arg(par.portaStandby)
            .arg(par.portaPrimario)
            .arg(banco, teste::usuarioTeste(), teste::senhaTeste())));
    db.abrir();
    Consulta porta(db.DBXConnection());
    porta.preparar(QStringLiteral("SELECT inet_server_port() P"));
    EXPECT_EQ(portaDoServidor(porta), par.portaPrimario);
    const double antes = ProximoSequencial(db, QStringLiteral("KORIM_PEC.SQ_REGISTRO_ABATE"));

    par.promove();

    // The old primary is gone; the kept statement runs on the promoted standby, which takes writes,
    // with the session prepared again (company 3).
    EXPECT_EQ(portaDoServidor(porta), par.portaStandby);
    EXPECT_GT(ProximoSequencial(db, QStringLiteral("KORIM_PEC.SQ_REGISTRO_ABATE")), antes);
    EXPECT_EQ(EmpresaAtual(db).toInt(), 3);
}
