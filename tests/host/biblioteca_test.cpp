// The library loaded the way a host loads it (at run time, through its C entry points), sharing this
// test's application object.
#include "host/atendente_dialogos.h"
#include "host/robo_estacao.h"
#include "module/exports/pontocontrole1.h"
#include "tests/host/apoio_biblioteca.h"
#include "tests/support/banco_teste.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibrary>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korim::teste;
using korim::host::AtendenteDialogos;
using korim::host::DialogoAtendido;
using korim::host::RoboEstacao;

namespace {

const QString avisoRelogio = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

// Entry points found at run time, null until resolved. The casts check nothing, so each type must
// match the signature the library really exports.
struct Entradas {
    DBSyncXE_t DBSyncXE = nullptr;
    SetEmpresa_t SetEmpresa = nullptr;
    Ex_F_PontoControleRastreabilidade1_t Ex_F = nullptr;
    LibExit_t LibExit = nullptr;
    UltimoErro_t UltimoErro = nullptr;
};

// Loads the library on first use and keeps it for the whole process. If the lambda throws, the
// static stays uninitialised and the next call tries again.
const Entradas& biblioteca() {
    static const Entradas e = [] {
        static QLibrary lib(QStringLiteral(KORIM_BIBLIOTECA));
        if (!lib.load())
            throw std::runtime_error("library did not load: " + lib.errorString().toStdString());
        Entradas r;
        r.DBSyncXE = reinterpret_cast<DBSyncXE_t>(lib.resolve("DBSyncXE"));
        r.SetEmpresa = reinterpret_cast<SetEmpresa_t>(lib.resolve("SetEmpresa"));
        r.Ex_F = reinterpret_cast<Ex_F_PontoControleRastreabilidade1_t>(
            lib.resolve("Ex_F_PontoControleRastreabilidade1"));
        r.LibExit = reinterpret_cast<LibExit_t>(lib.resolve("LibExit"));
        r.UltimoErro = reinterpret_cast<UltimoErro_t>(lib.resolve("UltimoErro"));
        // All five are checked together, so the tests can call any of them without a null check.
        if (!r.DBSyncXE || !r.SetEmpresa || !r.Ex_F || !r.LibExit || !r.UltimoErro)
            throw std::runtime_error("library lacks an entry point");
        return r;
    }();
    return e;
}

QString ultimoErro() {
    return QString::fromUtf8(biblioteca().UltimoErro());
}

void dbSync(const QString& texto) {
    // Kept in a variable because constData() points into it and must stay valid during the call.
    const QByteArray oito = texto.toLocal8Bit();
    biblioteca().DBSyncXE(0, 0, oito.constData());
}

// Asking for hidden windows as well lets a test tell a window that was closed from one that was
// destroyed.
QList<QWidget*> janelasEstacao(bool soVisiveis) {
    QList<QWidget*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (RoboEstacao::ehJanelaEstacao(w) && (!soVisiveis || w->isVisible()))
            r << w;
    return r;
}

// Waits in steps of 20 ms with the event loop running. The condition is evaluated many times, and
// once more after the deadline, so it must not have side effects.
bool esperar(const std::function<bool()>& condicao, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!condicao() && t.elapsed() < ms)
        QTest::qWait(20);
    return condicao();
}

class HostBiblioteca : public ::testing::Test {
protected:
    void SetUp() override {
        // Loading here makes a missing library or entry point fail the test before anything else
        // is prepared.
        biblioteca();
        // Remembers the windows that already exist, so the check after LibExit looks only at those
        // made later.
        for (QWidget* w : QApplication::topLevelWidgets())
            antes_ << w;
        // Every company the session takes is written down, so the test can see what the library set.
        banco.admin(QStringLiteral(R"SQL(
CREATE TABLE public.empresas_da_sessao (n serial PRIMARY KEY, empresa numeric);
GRANT INSERT ON public.empresas_da_sessao TO korim_user;
GRANT USAGE ON SEQUENCE public.empresas_da_sessao_n_seq TO korim_user;
CREATE OR REPLACE FUNCTION pkg_korim.set_empresa(empresa numeric) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO public.empresas_da_sessao (empresa) VALUES (empresa);
  PERFORM set_config('korim.empresa', COALESCE(empresa, 0)::bigint::text, false);
END $$;
)SQL"));
        // Has to be running before a test enters a library call that blocks on a dialog.
        atendente.iniciar();
    }

    // Runs even after a test that already called LibExit, so a second call has to be accepted. It
    // comes before banco is destroyed, so the library lets go of the database first.
    void TearDown() override {
        biblioteca().LibExit();
        atendente.parar();
    }

    // Companies in the order in which they were set. With no rows the aggregate is null and its
    // text empty, and SkipEmptyParts turns that into an empty list.
    QList<double> empresas() const {
        QList<double> r;
        const QString lista =
            banco
                .adminValor(QStringLiteral(
                    "SELECT string_agg(empresa::text, ',' ORDER BY n) FROM public.empresas_da_sessao"))
                .toString();
        for (const QString& e : lista.split(u',', Qt::SkipEmptyParts))
            r << e.toDouble();
        return r;
    }

    // Counts the server's sessions for this database and login, leaving out those of other logins
    // such as the administrator's.
    int sessoes(const QString& usuario) const {
        return banco
            .adminValor(QStringLiteral(
                            "SELECT count(*) FROM pg_stat_activity WHERE datname = '%1' AND usename = '%2'")
                            .arg(banco.nome(), usuario))
            .toInt();
    }

    QStringList textosDialogos() {
        QStringList r;
        for (const DialogoAtendido& d : atendente.retirarAtendidos())
            r << d.titulo + QStringLiteral(": ") + d.texto;
        return r;
    }

    // Declared first, so it is destroyed after the attendant.
    BancoTeste banco;
    AtendenteDialogos atendente{[](QWidget* w) { return RoboEstacao::ehJanelaEstacao(w); }};
    QSet<QWidget*> antes_;
};

} // namespace

TEST_F(HostBiblioteca, ConfiguracaoComNomesEmMinusculasEValorComIgual) {
    // A login of its own whose password holds "=": only the text after the first "=" gets it in.
    const QString login = banco.nome() + QStringLiteral("_login");
    banco.admin(
        QStringLiteral("CREATE ROLE %1 LOGIN NOINHERIT PASSWORD 'chave=valor=x'; GRANT korim_user TO %1;")
            .arg(login));
    const auto& c = Cluster::atual();
    dbSync(QStringLiteral("server name=%1:%2/%3\nuser name=%4\npassword=chave=valor=x\ndefault company=7\n"
                          "driver name=PostgreSQL\n")
               .arg(c.socket)
               .arg(c.porta)
               .arg(banco.nome(), login));
    EXPECT_EQ(ultimoErro(), QString());
    // One session under this login proves that the whole password, equal signs included, reached
    // the server.
    EXPECT_EQ(sessoes(login), 1);
    EXPECT_EQ(empresas(), QList<double>{7});

    biblioteca().SetEmpresa(3);
    EXPECT_EQ(ultimoErro(), QString());
    // The call adds 3 after the 7 taken from the configuration.
    EXPECT_EQ(empresas(), (QList<double>{7, 3}));

    biblioteca().LibExit();
    // The server ends a session a little after the client disconnects, so the count has to be
    // polled.
    EXPECT_TRUE(esperar([&] { return sessoes(login) == 0; }));
    // Roles belong to the whole cluster, so dropping the test database would leave this one
    // behind.
    banco.admin(QStringLiteral("DROP ROLE %1").arg(login));
}

// A default company that is not a number does not make the configuration fail: it is sent as 0.
TEST_F(HostBiblioteca, EmpresaPadraoQueNaoENumeroViraZero) {
    dbSync(banco.textoConfiguracao(QStringLiteral("matriz")));
    EXPECT_EQ(ultimoErro(), QString());
    EXPECT_EQ(empresas(), QList<double>{0});
}

TEST_F(HostBiblioteca, FalhasChegamAoHostPorUltimoErro) {
    // Before any settings, the first database access has nothing to connect with.
    biblioteca().SetEmpresa(1);
    EXPECT_FALSE(ultimoErro().isEmpty());

    QString errado = banco.textoConfiguracao();
    errado.replace(QStringLiteral("PASSWORD=") + senhaTeste(), QStringLiteral("PASSWORD=trocada"));
    dbSync(errado);
    EXPECT_TRUE(ultimoErro().contains(QStringLiteral("password authentication failed")))
        << ultimoErro().toStdString();

    // The next call that works leaves the text empty again.
    dbSync(banco.textoConfiguracao());
    EXPECT_EQ(ultimoErro(), QString());
    // The single entry shows that the two failed calls set no company in the database.
    EXPECT_EQ(empresas(), QList<double>{1});
}

TEST_F(HostBiblioteca, ModalComRelogioDoServidorForaDaTolerancia) {
    carregaDemo(banco);
    // Must come before dbSync, because a database's time zone setting applies only to sessions
    // opened afterwards.
    deslocaRelogioServidor(banco, -(3 * 3600 + 60)); // 3 h 01 min behind
    dbSync(banco.textoConfiguracao());
    ASSERT_EQ(ultimoErro(), QString());

    bool janelaApareceu = false;
    QTimer olho;
    // Ex_F blocks until the warning is answered, so the timer does the watching from inside the
    // event loop and remembers any window that shows up even briefly.
    QObject::connect(&olho, &QTimer::timeout,
                     [&] { janelaApareceu = janelaApareceu || !janelasEstacao(true).isEmpty(); });
    olho.start(10);
    biblioteca().Ex_F(0, 1);
    olho.stop();

    EXPECT_EQ(ultimoErro(), QString()); // the warning is the whole answer: the call itself succeeds
    EXPECT_FALSE(janelaApareceu);
    EXPECT_TRUE(janelasEstacao(false).isEmpty()); // freed before the call returned
    const QStringList dialogos = textosDialogos();
    ASSERT_EQ(dialogos.size(), 1) << dialogos.join(u'\n').toStdString();
    // The collected text starts with the dialog's title, so only its end is compared.
    EXPECT_TRUE(dialogos.constFirst().endsWith(avisoRelogio)) << dialogos.constFirst().toStdString();
}

TEST_F(HostBiblioteca, ModalDentroDaToleranciaMostraAJanelaAteFechar) {
    carregaDemo(banco);
    // One minute short of three hours, where the test above is one minute past it, so the pair
    // encloses the limit.
    deslocaRelogioServidor(banco, 2 * 3600 + 59 * 60); // 2 h 59 min ahead
    dbSync(banco.textoConfiguracao());
    ASSERT_EQ(ultimoErro(), QString());

    QPointer<QWidget> vista;
    bool viu = false;
    QTimer olho;
    QObject::connect(&olho, &QTimer::timeout, [&] {
        const QList<QWidget*> j = janelasEstacao(true);
        // Waits until the window is the active modal one, which proves it was shown modally.
        // Closing it from the timer is what lets Ex_F return.
        if (!j.isEmpty() && QApplication::activeModalWidget() == j.constFirst()) {
            vista = j.constFirst();
            viu = true;
            // Stopped before close(), so the timer cannot fire again while the window is going
            // away.
            olho.stop();
            vista->close(); // the modal showing ends with the window
        }
    });
    olho.start(20);
    biblioteca().Ex_F(0, 1);
    olho.stop();

    EXPECT_EQ(ultimoErro(), QString());
    EXPECT_TRUE(viu) << "the station window was not shown modally";
    // A QPointer becomes null when its widget is destroyed, so this tells destruction apart from
    // hiding.
    EXPECT_TRUE(vista.isNull()) << "the modal window is freed before the call returns";
    for (const QString& d : textosDialogos())
        EXPECT_FALSE(d.contains(avisoRelogio)) << d.toStdString();
}

TEST_F(HostBiblioteca, NaoModalNaoConfereRelogioEDuasChamadasDaoDuasJanelas) {
    carregaDemo(banco);
    deslocaRelogioServidor(banco, 5 * 3600); // far beyond the modal tolerance
    dbSync(banco.textoConfiguracao());
    ASSERT_EQ(ultimoErro(), QString());

    // A second argument of 0 shows the window without blocking, so the call returns with it on
    // screen.
    biblioteca().Ex_F(0, 0);
    EXPECT_EQ(ultimoErro(), QString());
    const QList<QWidget*> primeira = janelasEstacao(true);
    ASSERT_EQ(primeira.size(), 1);
    QPointer<QWidget> janela1 = primeira.constFirst();
    janela1->close(); // the operator closes it: it is hidden, not destroyed

    biblioteca().Ex_F(0, 0);
    EXPECT_EQ(ultimoErro(), QString());
    const QList<QWidget*> todas = janelasEstacao(false);
    ASSERT_EQ(todas.size(), 2);
    ASSERT_FALSE(janela1.isNull());
    EXPECT_FALSE(janela1->isVisible());
    // The order of topLevelWidgets() is not fixed, so the new window is found by ruling out the
    // first.
    QPointer<QWidget> janela2 = todas.at(0) == janela1 ? todas.at(1) : todas.at(0);
    EXPECT_TRUE(janela2->isVisible());
    for (const QString& d : textosDialogos())
        EXPECT_FALSE(d.contains(avisoRelogio)) << d.toStdString();

    // LibExit frees what the library made: both windows, its dialogs and the connection.
    const QString login = usuarioTeste();
    // Both windows work over the same single connection.
    EXPECT_EQ(sessoes(login), 1);
    biblioteca().LibExit();
    EXPECT_EQ(ultimoErro(), QString());
    EXPECT_TRUE(janela1.isNull());
    EXPECT_TRUE(janela2.isNull());
    QStringList restantes;
    // Any top-level widget that was not there at SetUp is a leftover, and is listed by class and
    // object name in the failure message.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!antes_.contains(w))
            restantes << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
    EXPECT_TRUE(restantes.isEmpty()) << restantes.join(u'\n').toStdString();
    EXPECT_TRUE(esperar([&] { return sessoes(login) == 0; }));

    // The library can be set up again after LibExit.
    dbSync(banco.textoConfiguracao(QStringLiteral("2")));
    EXPECT_EQ(ultimoErro(), QString());
    EXPECT_EQ(sessoes(login), 1);
}
