// Ear tags, badges and RFID tags read into a shown station window, against the test database.
#include "module/datas.h"
#include "module/nulavel.h"
#include "peripherals/leitores_estacao.h"
#include "station/leitura_recusada.h"
#include "tests/peripherals/pseudo_terminal.h"
#include "tests/station/cenario_abate.h"
#include "tests/station/janela_estacao.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace korim;
using namespace korim::teste;

namespace {

const QColor branca = cor::mensagemBranca();
const QColor vermelha = cor::mensagemVermelha();
const QString kEstacao = QStringLiteral("ESTACAO-ID");

// The core scenario's day (lot 1 of company 1, destination "UE", documents 1001 to 1003) with the
// lot taken from the schedule when the window is shown: the station waits for the ear tag.
class IdentificacaoJanela : public JanelaEstacao {
protected:
    void SetUp() override {
        JanelaEstacao::SetUp();
        anteriorCliente = qgetenv("ClientName");
        anteriorPasta = qgetenv("KORIM_WORK_DIR");
        qputenv("ClientName", kEstacao.toUtf8());
        qputenv("KORIM_WORK_DIR", trabalho.path().toLocal8Bit());
        criaCenarioAbate(banco);
    }
    void TearDown() override {
        JanelaEstacao::TearDown();
        restaura("ClientName", anteriorCliente);
        restaura("KORIM_WORK_DIR", anteriorPasta);
    }
    static void restaura(const char* nome, const QByteArray& valor) {
        if (valor.isNull())
            qunsetenv(nome);
        else
            qputenv(nome, valor);
    }

    // Company 1's parameters (the scenario has the row) and the window shown on lot 1.
    void abreNoLote(const QString& atribuicoes = QString()) {
        banco.admin(
            QStringLiteral(
                "UPDATE korim_pec.parametros SET utiliza_seq_escala_abate = 1%1 WHERE codigo_empresa = 1")
                .arg(atribuicoes.isEmpty() ? QString() : QStringLiteral(", ") + atribuicoes));
        abre();
        ASSERT_TRUE(janela->fluxo().operacaoTela.selecionouLoteAbate);
        ASSERT_TRUE(igual(janela->fluxo().RegistroAbate.idLoteAbate, QVariant(1)));
        // The operator goes to the ear tag (F2).
        janela->fluxo().executaEstado(atalho::brinco);
        ASSERT_EQ(QApplication::focusWidget(), janela->edtBrinco);
    }

    // A reader-1 packet, delivered as the reader delivers it.
    void le(const QString& texto) { emit janela->leitores().leituraCodigoBarras(texto); }
    void leRFID(const QString& texto) { emit janela->leitores().leituraRFID(texto); }

    void registra(int id, int lote, int empresa, const QString& colunas = QString(),
                  const QString& valores = QString()) {
        registraHoje(banco, id, lote, empresa, colunas, valores);
    }

    // Reader 1 of this station on `porta`: packets framed by STX and CR.
    void leitor1Em(const QString& porta) {
        banco.admin(QStringLiteral(
                        "INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, tipo_leitor, "
                        "porta_leitor, "
                        "string_inicio_leitor, string_fim_leitor, bits_segundos_leitor, bits_dados_leitor, "
                        "bits_parada_leitor, paridade_leitor, controle_fluxo_leitor) "
                        "VALUES ('%1', 1, 'S', '%2', chr(2), chr(13), 9600, 8, 1, 'NENHUM', 'NENHUM')")
                        .arg(kEstacao, porta));
    }

    QString brinco() const { return janela->edtBrinco->text(); }
    QVariant idDia() const { return janela->fluxo().RegistroAbate.DIA.idDIA; }
    bool leuBrinco() const { return janela->fluxo().operacaoTela.leuBrinco; }

    QTemporaryDir trabalho;
    QByteArray anteriorCliente;
    QByteArray anteriorPasta;
};

} // namespace

TEST_F(IdentificacaoJanela, LeiturasDeBrinco) {
    abreNoLote();
    struct Caso {
        const char* nome;
        QString leitura;
        QString brinco;
        QVariant idDia;
        QString mensagem;
        QString sexo;
        QString idade;
        QString meses;
    };
    const Caso casos[] = {
        {"sem brinco com numero",
         QStringLiteral("SB 0012345"),
         QStringLiteral("SB"),
         QVariant(),
         QStringLiteral("Animal Sem Brinco!"),
         {},
         {},
         {}},
        {"sem brinco exportavel",
         QStringLiteral("SB-EX"),
         QStringLiteral("SB-EX"),
         QVariant(),
         QStringLiteral("Animal sem Brinco - Exportável!"),
         {},
         {},
         {}},
        {"nao rastreado",
         QStringLiteral("NR 55"),
         QStringLiteral("NR"),
         QVariant(),
         QStringLiteral("Animal Não Rastreado!"),
         {},
         {},
         {}},
        {"16 digitos com zero a frente", QStringLiteral("0105350087654321"),
         QStringLiteral("105350087654321"), QVariant(1002), QStringLiteral("Brinco OK"), QStringLiteral("F"),
         QStringLiteral("3"), QStringLiteral("30")},
        {"numero inteiro", QStringLiteral(" 105350012345678 "), QStringLiteral("105350012345678"),
         QVariant(1001), QStringLiteral("Brinco OK"), QStringLiteral("M"), QStringLiteral("2"),
         QStringLiteral("20")},
        {"final do numero", QStringLiteral("12345678"), QStringLiteral("12345678"), QVariant(1001),
         QStringLiteral("Brinco OK"), QStringLiteral("M"), QStringLiteral("2"), QStringLiteral("20")},
        {"codigo curto de 14 caracteres", QStringLiteral("432100"), QStringLiteral("10535004321001"),
         QVariant(1003), QStringLiteral("Brinco OK"), QStringLiteral("M"), QStringLiteral("4"),
         QStringLiteral("40")},
        {"codigo curto pela data de abate", QStringLiteral("345678"), QStringLiteral("105350012345678"),
         QVariant(1001), QStringLiteral("Brinco OK"), QStringLiteral("M"), QStringLiteral("2"),
         QStringLiteral("20")},
        {"codigo curto sem documento",
         QStringLiteral("123999"),
         QStringLiteral("123999"),
         QVariant(),
         QStringLiteral("D.I.A. Não Localizado!"),
         {},
         {},
         {}},
        {"sem documento",
         QStringLiteral("999888777"),
         QStringLiteral("999888777"),
         QVariant(),
         QStringLiteral("D.I.A. Não Localizado!"),
         {},
         {},
         {}},
        // A read's own wildcard characters match only themselves.
        {"curinga de qualquer final",
         QStringLiteral("%"),
         QStringLiteral("%"),
         QVariant(),
         QStringLiteral("D.I.A. Não Localizado!"),
         {},
         {},
         {}},
        {"curinga de um caractere",
         QStringLiteral("_8"),
         QStringLiteral("_8"),
         QVariant(),
         QStringLiteral("D.I.A. Não Localizado!"),
         {},
         {},
         {}},
        {"barra invertida",
         QStringLiteral("\\%78"),
         QStringLiteral("\\%78"),
         QVariant(),
         QStringLiteral("D.I.A. Não Localizado!"),
         {},
         {},
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        le(c.leitura);
        EXPECT_EQ(brinco(), c.brinco);
        EXPECT_TRUE(igual(janela->fluxo().RegistroAbate.numeroBrinco, QVariant(c.brinco)));
        EXPECT_EQ(ehNulo(idDia()), ehNulo(c.idDia));
        if (!ehNulo(c.idDia)) {
            EXPECT_TRUE(igual(idDia(), c.idDia)) << comoTexto(idDia()).toStdString();
        }
        EXPECT_TRUE(leuBrinco());
        EXPECT_EQ(mensagem(), c.mensagem);
        const TAnomalia& a = janela->fluxo().RegistroAbate.anomalias;
        const bool semDocumento = ehNulo(c.idDia);
        EXPECT_EQ(a.DIA.desclassificado, semDocumento);
        EXPECT_EQ(a.sexo.desclassificado, semDocumento);
        EXPECT_EQ(a.idade.desclassificado, semDocumento);
        EXPECT_EQ(a.raca.desclassificado, semDocumento);
        EXPECT_EQ(janela->edtSexo->text(), c.sexo);
        EXPECT_EQ(janela->edtIdade->text(), c.idade);
        EXPECT_EQ(janela->lblDescricaoIdadeMeses->text(), c.meses);
        if (!semDocumento) {
            const TRegistroAbate& r = janela->fluxo().RegistroAbate;
            EXPECT_TRUE(igual(r.sexo.value, QVariant(c.sexo)));
            EXPECT_EQ(comoTexto(r.idade.codigoFaixa), c.idade);
            // The document's breed is chosen and gives the slaughter line: Nelore its own (2),
            // Angus none, so the default one (1).
            EXPECT_TRUE(igual(janela->dblkRaca->valorChave(), r.DIA.Raca.idRaca));
            EXPECT_TRUE(igual(r.idLinhaAbate, QVariant(igual(r.raca.idRaca, QVariant(1)) ? 2 : 1)));
        }
        EXPECT_TRUE(janela->btnConfirma->isEnabled());
        EXPECT_EQ(estado(), atalho::brinco);
    }
}

// A read that names a function key is never an ear tag: F10 is the stamp key, as on the keyboard;
// F12 is not the reader's confirm ("900000") and is refused.
TEST_F(IdentificacaoJanela, LeituraDeTeclaNuncaEBrinco) {
    abreNoLote();
    const qint32 inicio = estado();

    tecla(Qt::Key_F10);
    const qint32 peloTeclado = estado();
    janela->fluxo().executaEstado(inicio);

    le(QStringLiteral("F10"));
    EXPECT_EQ(estado(), peloTeclado);
    EXPECT_NE(brinco(), QStringLiteral("F10"));
    EXPECT_FALSE(leuBrinco());
    EXPECT_TRUE(ehNulo(janela->fluxo().RegistroAbate.numeroBrinco));

    janela->fluxo().executaEstado(inicio);
    le(QStringLiteral("F12"));
    EXPECT_NE(brinco(), QStringLiteral("F12"));
    EXPECT_FALSE(leuBrinco());
    EXPECT_TRUE(ehNulo(janela->fluxo().RegistroAbate.numeroBrinco));
    EXPECT_TRUE(mensagem().contains(QStringLiteral("F12"))) << mensagem().toStdString();
    EXPECT_EQ(corMensagem(), vermelha);

    // The next ear tag is an ear tag.
    le(QStringLiteral("105350012345678"));
    EXPECT_EQ(mensagem(), QStringLiteral("Brinco OK"));
    EXPECT_TRUE(leuBrinco());
}

TEST_F(IdentificacaoJanela, BrincoDigitado) {
    abreNoLote();
    digita(QStringLiteral("1053A"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(mensagem(), QStringLiteral("NÚMERO DO BRINCO INVÁLIDO!"));
    EXPECT_FALSE(leuBrinco());

    janela->fluxo().executaEstado(atalho::brinco); // the field's text selected: typing replaces it
    digita(QStringLiteral("105350012345678"));
    tecla(Qt::Key_Return);
    EXPECT_TRUE(leuBrinco());
    EXPECT_TRUE(igual(idDia(), QVariant(1001)));
    EXPECT_EQ(janela->fluxo().operacaoTela.brincoManual, 1);
    EXPECT_EQ(mensagem(), QStringLiteral("Brinco OK"));
}

TEST_F(IdentificacaoJanela, CrachaLido) {
    registra(905, 1, 1, QStringLiteral("cracha"), QStringLiteral("'C0002'"));
    abreNoLote(QStringLiteral("ponto_leitura_cracha_rastreab = 1, metodo_identifica_animal_abate = 'C'"));

    le(QStringLiteral("105350012345678"));
    ASSERT_EQ(estado(), atalho::cracha);
    EXPECT_FALSE(janela->btnConfirma->isEnabled());
    le(QStringLiteral("C0001"));
    EXPECT_TRUE(janela->fluxo().operacaoTela.leuCracha);
    EXPECT_TRUE(igual(janela->fluxo().RegistroAbate.numeroCracha, QVariant(QStringLiteral("C0001"))));
    EXPECT_EQ(janela->edtCracha->text(), QStringLiteral("C0001"));
    EXPECT_EQ(estado(), atalho::sexo);
    EXPECT_TRUE(janela->btnConfirma->isEnabled());

    // The next animal's badge was used today already.
    janela->fluxo().executaEstado(atalho::brinco);
    le(QStringLiteral("0105350087654321"));
    ASSERT_EQ(estado(), atalho::cracha);
    le(QStringLiteral("C0002"));
    EXPECT_FALSE(janela->fluxo().operacaoTela.leuCracha);
    EXPECT_TRUE(ehNulo(janela->fluxo().RegistroAbate.numeroCracha));
    EXPECT_EQ(mensagem(), QStringLiteral("Crachá já lido nesta data de abate (") +
                              textoData(QDate::currentDate()) + QStringLiteral(") !"));
    EXPECT_EQ(estado(), atalho::cracha);
    EXPECT_FALSE(janela->btnConfirma->isEnabled());
}

TEST_F(IdentificacaoJanela, EtiquetaNaoGuardaOCracha) {
    abreNoLote(QStringLiteral("ponto_leitura_cracha_rastreab = 1, metodo_identifica_animal_abate = 'E'"));
    le(QStringLiteral("105350012345678"));
    EXPECT_EQ(estado(), atalho::sexo);
    tecla(Qt::Key_F4);
    ASSERT_EQ(estado(), atalho::cracha);
    EXPECT_EQ(mensagem(), QStringLiteral("A Etiqueta será impressa ao CONFIRMAR com F12!"));

    le(QStringLiteral("ETQ-77"));
    EXPECT_EQ(estado(), atalho::sexo);
    EXPECT_FALSE(janela->fluxo().operacaoTela.leuCracha);
    EXPECT_TRUE(ehNulo(janela->fluxo().RegistroAbate.numeroCracha));
    EXPECT_EQ(janela->edtCracha->text(), QStringLiteral("ETQ-77"));
}

TEST_F(IdentificacaoJanela, TagRFID) {
    // Reader 2 in use (not serial here, so no port is opened); a tag already used in lot 1.
    banco.admin(QStringLiteral("INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, "
                               "ativa_leitor_2, tipo_leitor_2) "
                               "VALUES ('%1', 1, 1, 'T')")
                    .arg(kEstacao));
    registra(906, 1, 1, QStringLiteral("tag_rfid"), QStringLiteral("'982000123456789'"));
    abreNoLote();
    ASSERT_TRUE(janela->leitorRFIDAtivo());

    struct Caso {
        QString leitura;
        QString tag;
    };
    const Caso casos[] = {
        {QStringLiteral("0123456"
                        "982000111111111"
                        "ABCDEFGHIJKLMNOPQR"),
         QStringLiteral("982000111111111")}, // 40
        {QStringLiteral("0123456"
                        "982000222222222"
                        "ABCDEFGHIJKL"),
         QStringLiteral("982000222222222")}, // 34
        {QStringLiteral("982000333333333"
                        "XYZ"),
         QStringLiteral("982000333333333")}, // 18
        {QStringLiteral("  98200044  "), QStringLiteral("98200044")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.leitura.toStdString());
        leRFID(c.leitura);
        EXPECT_EQ(janela->edtIdentificadorRFID->text(), c.tag);
        EXPECT_TRUE(igual(janela->fluxo().RegistroAbate.tagRFID, QVariant(c.tag)));
        EXPECT_FALSE(janela->fluxo().operacaoTela.erroLeituraRFID);
    }
    // A tag read while the ear tag is awaited leaves the operator on the ear-tag field.
    EXPECT_EQ(QApplication::focusWidget(), janela->edtBrinco);

    le(QStringLiteral("105350012345678"));
    ASSERT_TRUE(janela->btnConfirma->isEnabled());
    leRFID(QStringLiteral("0123456"
                          "982000123456789"
                          "ABCDEFGHIJKLMNOPQR"));
    EXPECT_TRUE(janela->fluxo().operacaoTela.erroLeituraRFID);
    EXPECT_TRUE(ehNulo(janela->fluxo().RegistroAbate.tagRFID));
    EXPECT_EQ(mensagem(), QStringLiteral("O Identificador RFID já foi lido neste lote!"));
    EXPECT_EQ(janela->edtIdentificadorRFID->palette().color(QPalette::Base), vermelha);
    EXPECT_EQ(janela->edtIdentificadorRFID->palette().color(QPalette::Text), branca);
    EXPECT_FALSE(janela->btnConfirma->isEnabled());
    EXPECT_TRUE(janela->TimerLimpaMensagem->isActive());
    EXPECT_EQ(janela->TimerLimpaMensagem->interval(), 2000);

    // The message timer clears the refusal.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !janela->fluxo().operacaoTela.erroLeituraRFID; }, 4000));
    EXPECT_FALSE(janela->TimerLimpaMensagem->isActive());
    EXPECT_TRUE(mensagem().isEmpty());
    EXPECT_TRUE(janela->edtIdentificadorRFID->text().isEmpty());
    EXPECT_TRUE(janela->btnConfirma->isEnabled());
}

TEST_F(IdentificacaoJanela, PacoteDoLeitorSerialChegaAoBrinco) {
    ParPseudoTerminal leitor;
    ASSERT_TRUE(leitor.pronto()) << "socat could not link pseudo-terminals";
    leitor1Em(leitor.leitor());
    abreNoLote();
    ASSERT_TRUE(janela->leitores().ComPort().aberta());

    // Typed by hand first; the reader's packet then counts as read.
    digita(QStringLiteral("1"));
    ASSERT_EQ(janela->fluxo().operacaoTela.brincoManual, 1);

    leitor.escrever("\x02"
                    "0105350087654321"
                    "\r");
    ASSERT_TRUE(QTest::qWaitFor([&] { return leuBrinco(); }, 5000));
    EXPECT_EQ(brinco(), QStringLiteral("105350087654321"));
    EXPECT_TRUE(igual(idDia(), QVariant(1002)));
    EXPECT_EQ(janela->fluxo().operacaoTela.brincoManual, 0);
    EXPECT_EQ(mensagem(), QStringLiteral("Brinco OK"));

    fecha();
    EXPECT_TRUE(QFile::exists(trabalho.filePath(QStringLiteral("PORT.INI"))));
}

TEST(LeituraRecusada, SoOQueNenhumaLeituraPodeSer) {
    const QString controle = QStringLiteral("Leitura inválida: caracteres de controle!");
    const QString longa = QStringLiteral("Leitura inválida: mais de 64 caracteres!");
    const struct {
        const char* nome;
        QString leitura;
        QString motivo; // empty: the read goes on
    } casos[] = {
        {"brinco", QStringLiteral("105350012345678"), {}},
        {"brancos e fim de linha nas pontas", QStringLiteral(" \t105350012345678\r\n"), {}},
        {"texto de identificacao", QStringLiteral("SB-EX"), {}},
        {"desclassificacao com acento", QStringLiteral("DMCONTUSÃO"), {}},
        {"texto RFID de 40",
         QStringLiteral("0123456"
                        "982000111111111"
                        "ABCDEFGHIJKLMNOPQR"),
         {}},
        {"BC com o maior brinco", QStringLiteral("BC") + QString(30, u'9'), {}},
        {"no limite", QString(kTamanhoMaximoLeitura, u'7'), {}},
        {"vazia", QString(), {}},
        {"um alem do limite", QString(kTamanhoMaximoLeitura + 1, u'7'), longa},
        {"longa com brancos so nas pontas",
         QStringLiteral("  ") + QString(kTamanhoMaximoLeitura, u'7') + QStringLiteral("  "),
         {}},
        {"NUL no meio",
         QString::fromLatin1("10535\0"
                             "0012345678",
                             16),
         controle},
        {"NUL no fim", QString::fromLatin1("105350012345678\0", 16), controle},
        {"ESC",
         QStringLiteral("1053\x1b"
                        "50012345678"),
         controle},
        {"tabulacao no meio", QStringLiteral("1053\t50012345678"), controle},
        {"DEL",
         QStringLiteral("12\x7f"
                        "34"),
         controle},
        {"controle C1",
         QString::fromLatin1("12\x9b"
                             "34"),
         controle},
        {"hifen invisivel",
         QString::fromLatin1("12\xad"
                             "34"),
         controle},
        {"longa e com controle", QString(100, QChar(0)) + u'1', controle},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(motivoLeituraRecusada(c.leitura), c.motivo);
    }
}

namespace {

// The window's own session as the server sees it: its process id, and the last statement it ran.
struct SessaoDaJanela {
    qint64 pid = 0;
    QString marca;
};

SessaoDaJanela marcaSessao(TGlobal_Library& db, const QString& marca) {
    QSqlQuery q(db.DBXConnection());
    SessaoDaJanela s;
    if (q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next())
        s.pid = q.value(0).toLongLong();
    s.marca = QStringLiteral("SELECT '%1'").arg(marca);
    q.exec(s.marca);
    return s;
}

} // namespace

// Reads no ear tag, badge, code or RFID tag can be: a red refusal, no statement, no dialog, nothing
// of the animal changed; the next good read works.
TEST_F(IdentificacaoJanela, LeituraImpossivelRecusadaAntesDeConsultar) {
    banco.admin(QStringLiteral("INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, "
                               "ativa_leitor_2, tipo_leitor_2) "
                               "VALUES ('%1', 1, 1, 'T')")
                    .arg(kEstacao));
    abreNoLote();
    ASSERT_TRUE(janela->leitorRFIDAtivo());
    const SessaoDaJanela sessao = marcaSessao(*db, QStringLiteral("antes das leituras recusadas"));
    ASSERT_GT(sessao.pid, 0);
    const auto ultimaInstrucao = [&] {
        return banco
            .adminValor(QStringLiteral("SELECT query FROM pg_stat_activity WHERE pid = %1").arg(sessao.pid))
            .toString();
    };
    ASSERT_EQ(ultimaInstrucao(), sessao.marca);

    const QString controle = QStringLiteral("Leitura inválida: caracteres de controle!");
    const QString longa = QStringLiteral("Leitura inválida: mais de 64 caracteres!");
    const QString brincoAntes = brinco();
    const QString rfidAntes = janela->edtIdentificadorRFID->text();
    const struct {
        const char* nome;
        std::function<void()> entrega;
        QString mensagem;
    } casos[] = {
        {"brinco com NUL",
         [&] {
             le(QString::fromLatin1("10535\0"
                                    "0012345678",
                                    16));
         },
         controle},
        {"BC com NUL",
         [&] {
             le(QString::fromLatin1("BC10535\0"
                                    "0012345678",
                                    18));
         },
         controle},
        {"brinco com ESC",
         [&] {
             le(QStringLiteral("1053\x1b"
                               "50012345678"));
         },
         controle},
        {"brinco longo demais", [&] { le(QString(65, u'9')); }, longa},
        {"RFID com NUL",
         [&] {
             leRFID(QString::fromLatin1("0123456"
                                        "98200011111\0"
                                        "111"
                                        "ABCDEFGHIJKLMNOPQR",
                                        40));
         },
         controle},
        {"RFID longo demais", [&] { leRFID(QString(100, u'A')); }, longa},
        // What the keyboard-emulating reader collected, handed on at its Enter.
        {"leitor de teclado com controle",
         [&] {
             janela->fluxo().TrataLeitura(QStringLiteral("1053\x01"
                                                         "50012345678"));
         },
         controle},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.entrega();
        EXPECT_EQ(mensagem(), c.mensagem);
        EXPECT_EQ(corMensagem(), vermelha);
        EXPECT_EQ(brinco(), brincoAntes);
        EXPECT_FALSE(leuBrinco());
        EXPECT_EQ(janela->edtIdentificadorRFID->text(), rfidAntes);
        EXPECT_FALSE(janela->fluxo().operacaoTela.erroLeituraRFID);
    }
    EXPECT_EQ(ultimaInstrucao(), sessao.marca);
    EXPECT_TRUE(dialogos.pedidos().isEmpty()) << dialogos.textosMostrados().join(u'|').toStdString();

    le(QStringLiteral("105350012345678"));
    EXPECT_TRUE(leuBrinco());
    EXPECT_EQ(mensagem(), QStringLiteral("Brinco OK"));
}

// Random bytes and NUL bytes pouring out of reader 1: drained without a statement or a dialog, and
// the reader's next packet is an ear tag again.
TEST_F(IdentificacaoJanela, EnxurradaNoLeitorSerialSemConsultaNemDialogo) {
    ParPseudoTerminal leitor;
    ASSERT_TRUE(leitor.pronto()) << "socat could not link pseudo-terminals";
    leitor1Em(leitor.leitor());
    abreNoLote();
    ASSERT_TRUE(janela->leitores().ComPort().aberta());
    const SessaoDaJanela sessao = marcaSessao(*db, QStringLiteral("antes da enxurrada"));
    ASSERT_GT(sessao.pid, 0);

    qint64 recebidos = 0;
    QObject::connect(&janela->leitores().ComPort(), &PortaSerial::dadosRecebidos, janela.get(),
                     [&](const QByteArray& dados) { recebidos += dados.size(); });
    qint64 escritos = 0;
    // In pieces the window drains as they come: one write of it all would wait on a full terminal.
    const auto escreve = [&](const QByteArray& pedaco) {
        leitor.escrever(pedaco);
        escritos += pedaco.size();
        return esperarAte([&] { return recebidos == escritos; }, 10000);
    };
    QRandomGenerator aleatorio(1512);
    QByteArray pedaco(4096, '\0');
    for (int i = 0; i < 256; ++i) {
        aleatorio.fillRange(reinterpret_cast<quint32*>(pedaco.data()), pedaco.size() / 4);
        ASSERT_TRUE(escreve(pedaco)) << "random piece " << i;
    }
    for (int i = 0; i < 64; ++i) {
        ASSERT_TRUE(escreve(QByteArray(4096, '\0'))) << "NUL piece " << i;
    }

    EXPECT_EQ(
        banco.adminValor(QStringLiteral("SELECT query FROM pg_stat_activity WHERE pid = %1").arg(sessao.pid))
            .toString(),
        sessao.marca);
    EXPECT_TRUE(dialogos.pedidos().isEmpty()) << dialogos.textosMostrados().join(u'\n').toStdString();
    EXPECT_FALSE(leuBrinco());
    EXPECT_TRUE(mensagem().isEmpty() || corMensagem() == vermelha) << mensagem().toStdString();

    ASSERT_TRUE(escreve("\x02"
                        "0105350087654321"
                        "\r"));
    ASSERT_TRUE(esperarAte([&] { return leuBrinco(); }, 5000));
    EXPECT_EQ(brinco(), QStringLiteral("105350087654321"));
    EXPECT_EQ(mensagem(), QStringLiteral("Brinco OK"));
}
