#include "module/consulta.h"
#include "module/dialeto.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/utilitarios_banco.h"
#include "tests/support/banco_teste.h"
#include "tests/support/ponte_tcp.h"
#include "tests/support/variavel_ambiente.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace korim;
using korim::teste::BancoTeste;
using korim::teste::PonteTcp;

namespace {
QVariant empresaDaSessao(TGlobal_Library& db) {
    return EmpresaAtual(db);
}
} // namespace

TEST(Sessao, EmpresaDoTextoDeConfiguracao) {
    BancoTeste banco;
    struct Caso {
        QString empresa;
        int esperada;
    };
    for (const Caso& c :
         {Caso{QStringLiteral("12"), 12}, Caso{QString(), 0}, Caso{QStringLiteral("abc"), 0}}) {
        auto db = banco.conectar(c.empresa);
        EXPECT_EQ(empresaDaSessao(*db).toInt(), c.esperada) << c.empresa.toStdString();
        db->SetEmpresa(7);
        EXPECT_EQ(empresaDaSessao(*db).toInt(), 7);
    }
}

TEST(Sessao, SessaoLevaONomeDaEstacao) {
    // The server learns which station a session is (the registrations' trigger keeps it); quotes and
    // backslashes in the name must not break the connection options.
    BancoTeste banco;
    for (const QString& nome : {QStringLiteral("LINHA2"), QStringLiteral("O'HARA \\ 2")}) {
        teste::VariavelAmbiente cliente("ClientName", nome.toUtf8());
        auto db = banco.conectar();
        Consulta q(db->DBXConnection());
        q.executar(QStringLiteral("SHOW application_name"));
        ASSERT_TRUE(q.proximo());
        EXPECT_EQ(q.valor(0).toString(), nome);
    }
}

TEST(Sessao, SenhaErradaDoPapelFalhaNaConexaoSemDefinirEmpresa) {
    BancoTeste banco;
    const QByteArray antes = qgetenv("KORIM_ROLE_PASSWORD");
    qputenv("KORIM_ROLE_PASSWORD", "senha-errada");
    TGlobal_Library db;
    db.configurar(banco.configuracao(QStringLiteral("12")));
    try {
        db.abrir();
        ADD_FAILURE() << "connect should have failed";
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("KORIM_USER"))) << e.what();
        EXPECT_FALSE(e.mensagem().contains(QStringLiteral("senha-errada")));
    }
    EXPECT_FALSE(db.aberta());
    qputenv("KORIM_ROLE_PASSWORD", antes);
}

TEST(Sessao, SemPapelNaoHaAcessoAsTabelas) {
    // The login alone cannot read the station's tables: only the enabled role can.
    BancoTeste banco;
    QSqlDatabase crua = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("crua"));
    {
        const auto& c = teste::Cluster::atual();
        crua.setHostName(c.socket);
        crua.setPort(c.porta);
        crua.setDatabaseName(banco.nome());
        crua.setUserName(teste::usuarioTeste());
        crua.setPassword(teste::senhaTeste());
        ASSERT_TRUE(crua.open());
        Consulta q(crua);
        EXPECT_THROW(q.executar(QStringLiteral("SELECT * FROM KORIM.CONFIG_KORIM")), ErroBanco);
        crua.close();
    }
    crua = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("crua"));
}

TEST(Sessao, LoginRecusadoEServidorInalcancavel) {
    BancoTeste banco;
    auto cfg = banco.configuracao();
    cfg.password = QStringLiteral("errada");
    TGlobal_Library db;
    db.configurar(cfg);
    EXPECT_THROW(db.abrir(), ErroBanco);

    cfg = banco.configuracao();
    cfg.serverName = QStringLiteral("127.0.0.1:1/") + banco.nome();
    db.configurar(cfg);
    EXPECT_THROW(db.abrir(), ErroBanco);
}

TEST(Sessao, ConectaSobDemandaETransacaoDesfeitaSemConfirmar) {
    BancoTeste banco;
    TGlobal_Library db;
    db.configurar(banco.configuracao());
    EXPECT_FALSE(db.aberta());
    LimpaClausulaIn(db, 1); // first statement connects
    EXPECT_TRUE(db.aberta());
    {
        Transacao t(db.DBXConnection());
        InsereClausulaIn(db, 1, QVariant(5));
    }
    Consulta q(db.DBXConnection());
    q.executar(QStringLiteral("SELECT COUNT(*) N FROM KORIM.CLAUSULA_IN WHERE CHAVE = 1"));
    ASSERT_TRUE(q.proximo());
    EXPECT_EQ(q.valor(0).toInt(), 0);
}

TEST(Sessao, DepoisDeOServidorEncerrarASessaoAProximaOperacaoReconecta) {
    // A statement prepared once and kept (as a window keeps its queries) works again once the
    // connection is back, on the new session, with the role and company prepared again.
    BancoTeste banco;
    auto db = banco.conectar(QStringLiteral("12"));
    Consulta mantida(db->DBXConnection());
    mantida.preparar(QStringLiteral("SELECT :valor + 1 N"));
    mantida.vincular(QStringLiteral("valor"), 41);
    mantida.executar();
    ASSERT_TRUE(mantida.proximo());
    EXPECT_EQ(mantida.valor(0).toInt(), 42);

    banco.admin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                               "WHERE datname = current_database() AND usename <> 'postgres'"));
    // The session killed while idle is opened again by the next statement itself, which then runs.
    mantida.executar();
    ASSERT_TRUE(mantida.proximo());
    EXPECT_EQ(mantida.valor(0).toInt(), 42);
    EXPECT_EQ(EmpresaAtual(*db).toInt(), 12);

    // Killed inside a transaction: what the transaction did is gone, so its next statement fails as
    // a lost session and nothing is retried; the transaction after it works.
    {
        Transacao t(db->DBXConnection());
        banco.admin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                   "WHERE datname = current_database() AND usename <> 'postgres'"));
        EXPECT_THROW(mantida.executar(), ErroConexao);
    }
    {
        Transacao t(db->DBXConnection());
        mantida.executar();
        ASSERT_TRUE(mantida.proximo());
        EXPECT_EQ(mantida.valor(0).toInt(), 42);
        t.confirmar();
    }
}

TEST(Sessao, ODialetoLeEstadoDaSessaoNaLibpq) {
    // The driver knows nothing of the server's transaction state nor of a session the server
    // ended: the dialect reaches libpq behind it.
    BancoTeste banco;
    auto db = banco.conectar();
    QSqlDatabase conexao = db->DBXConnection();
    const Dialeto& dialeto = db->dialeto();
    EXPECT_FALSE(dialeto.transacaoPendente(conexao));
    ASSERT_TRUE(conexao.transaction());
    QSqlQuery(QStringLiteral("SELECT 1"), conexao);
    EXPECT_TRUE(dialeto.transacaoPendente(conexao));
    conexao.rollback();
    EXPECT_FALSE(dialeto.transacaoPendente(conexao));

    EXPECT_FALSE(dialeto.sessaoPerdida(conexao));
    banco.admin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                               "WHERE datname = current_database() AND usename <> 'postgres'"));
    QSqlQuery falha(conexao);
    EXPECT_FALSE(falha.exec(QStringLiteral("SELECT 1")));
    EXPECT_TRUE(dialeto.sessaoPerdida(conexao));
}

TEST(Sessao, ServidorAusenteENovamentePresente) {
    // The server goes away (the relay to it drops every connection and refuses new ones) and comes
    // back: meanwhile a statement fails as a lost connection, never anything else; afterwards the
    // same kept statement works on a new session.
    BancoTeste banco;
    PonteTcp ponte;
    TGlobal_Library db;
    db.configurar(ConfiguracaoConexao::interpretar(
        ponte.configuracaoPorAqui(banco.textoConfiguracao(QStringLiteral("7")))));
    db.abrir();
    Consulta mantida(db.DBXConnection());
    mantida.preparar(QStringLiteral("SELECT :valor * 2 N"));
    mantida.vincular(QStringLiteral("valor"), 21);
    mantida.executar();

    ponte.derrubar();
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        SCOPED_TRACE(tentativa);
        try {
            mantida.executar();
            ADD_FAILURE() << "ran without a server";
        } catch (const ErroConexao& e) {
            EXPECT_FALSE(e.mensagem().trimmed().isEmpty());
        }
    }

    ponte.restabelecer();
    mantida.executar();
    ASSERT_TRUE(mantida.proximo());
    EXPECT_EQ(mantida.valor(0).toInt(), 42);
    EXPECT_EQ(EmpresaAtual(db).toInt(), 7);
}
