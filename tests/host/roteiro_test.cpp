/*
 * Checks how the text of a shift script becomes a list of steps, and how the host's settings text
 * becomes a configuration. The parsers get their text as strings, so no window, database or file
 * is involved. The script tests go from a whole shift, through the serial defaults, to the message
 * a bad line must give and the escapes inside quotes; the last test covers the settings.
 */
#include "host/configuracao_host.h"
#include "host/roteiro.h"
#include "module/erro.h"

#include <gtest/gtest.h>

using namespace korim;
using namespace korim::host;
using Tipo = Passo::Tipo;

TEST(HostRoteiro, LinhasDeUmTurno) {
    const QString texto = QStringLiteral("# turno de teste\n"
                                         "\n"
                                         "lote 2\n"
                                         "abrir nao-modal\n"
                                         "  tecla F3 Ctrl+Shift+B Enter\n"
                                         "responder \"  105310044714222 \"\n"
                                         "ler 105310044714222\n"
                                         "serial /tmp/x/dispositivo \"\\x02\" \"\\r\\n\"\n"
                                         "ler-serial S1\n"
                                         "esperar 250\r\n"
                                         "mensagem Aguardando Leitura do BRINCO!\n"
                                         "mensagem\n"
                                         "campo edtSexo M\n"
                                         "campo lblMensagemTecnica\n"
                                         "dialogo Data/hora do servidor\n"
                                         "animal Boi 6\n"
                                         "cancelar\n"
                                         "fechar\n");
    const QList<Passo> p = interpretarRoteiro(texto, QStringLiteral("t.txt"));
    ASSERT_EQ(p.size(), 16);

    EXPECT_EQ(p[0].tipo, Tipo::lote);
    EXPECT_EQ(p[0].numero, 2);
    EXPECT_EQ(p[0].linha, 3);
    EXPECT_EQ(p[1].modo, Passo::Modo::naoModal);
    ASSERT_EQ(p[2].teclas.size(), 3);
    EXPECT_EQ(p[2].teclas[0], QKeyCombination(Qt::Key_F3));
    EXPECT_EQ(p[2].teclas[1], QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_B));
    // Just the key is compared here, so the test does not fix which modifiers a plain Enter
    // carries.
    EXPECT_EQ(p[2].teclas[2].key(), Qt::Key_Enter);
    EXPECT_EQ(p[3].texto, QStringLiteral("  105310044714222 ")); // quotes keep the blanks
    EXPECT_EQ(p[4].tipo, Tipo::ler);
    EXPECT_EQ(p[5].nome, QStringLiteral("/tmp/x/dispositivo"));
    // The script itself holds the four characters \x02, which the parser turns into a single
    // control character.
    EXPECT_EQ(p[5].inicio, QStringLiteral("\x02"));
    EXPECT_EQ(p[5].fim, QStringLiteral("\r\n"));
    EXPECT_EQ(p[6].tipo, Tipo::lerSerial);
    // This line ends in CR LF; the carriage return must not become part of the number.
    EXPECT_EQ(p[7].numero, 250);
    EXPECT_EQ(p[8].texto, QStringLiteral("Aguardando Leitura do BRINCO!"));
    EXPECT_EQ(p[9].texto, QString()); // expects an empty message line
    EXPECT_EQ(p[10].nome, QStringLiteral("edtSexo"));
    // The first word after campo is the field's name and the rest its expected text; with no rest,
    // as in the next step, an empty field is expected.
    EXPECT_EQ(p[10].texto, QStringLiteral("M"));
    EXPECT_TRUE(p[11].texto.isEmpty());
    EXPECT_EQ(p[12].tipo, Tipo::dialogo);
    EXPECT_EQ(p[13].texto, QStringLiteral("Boi 6"));
    EXPECT_EQ(p[14].tipo, Tipo::cancelar);
    EXPECT_EQ(p[15].tipo, Tipo::fechar);

    // Expectations and queued answers are not actions: they do not end what a key started.
    EXPECT_TRUE(p[2].ehAcao());
    EXPECT_FALSE(p[0].ehAcao());
    EXPECT_FALSE(p[8].ehAcao());
}

TEST(HostRoteiro, SerialSemTextosTerminaEmCR) {
    const QList<Passo> p = interpretarRoteiro(QStringLiteral("serial /dev/pts/9"), QStringLiteral("t"));
    ASSERT_EQ(p.size(), 1);
    // With just the device given, nothing is sent before a reading and a carriage return ends it.
    EXPECT_EQ(p[0].inicio, QString());
    EXPECT_EQ(p[0].fim, QStringLiteral("\r"));
}

TEST(HostRoteiro, LinhaRuimDizOndeEOQue) {
    struct Caso {
        const char* linha;
        // A part the error message must contain; the rest of its wording is free to change.
        const char* trecho;
    };
    const Caso casos[] = {
        {"pular 3", "comando desconhecido: pular"},
        {"tecla", "tecla sem tecla"},
        {"tecla F3 Banana", "tecla desconhecida: Banana"},
        {"lote 0", "a primeira linha do lote é 1"},
        {"lote dois", "número de linha inválido"},
        {"esperar -5", "tempo inválido"},
        {"abrir janela", "modal ou nao-modal"},
        {"ler", "ler sem texto"},
        {"responder \"sem fim", "aspas sem fechamento"},
        {"responder \"a\\qb\"", "escape desconhecido"},
        {"serial", "uso: serial"},
        {"fechar agora", "não leva argumentos"},
        {"dialogo", "dialogo sem texto"},
        {"captura", "captura sem arquivo"},
    };
    for (const Caso& c : casos) {
        const QString texto = QStringLiteral("# primeira\nabrir\n") + QString::fromUtf8(c.linha) + u'\n';
        try {
            interpretarRoteiro(texto, QStringLiteral("turno.txt"));
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.linha;
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("turno.txt, linha 3: "))) << e.what();
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho))) << e.what();
        }
    }
}

TEST(HostRoteiro, Escapes) {
    EXPECT_EQ(interpretarEscapes(QStringLiteral("a\\tb\\\\c\\\"d\\x41\\n")), QStringLiteral("a\tb\\c\"dA\n"));
    EXPECT_THROW(interpretarEscapes(QStringLiteral("\\x4")), Erro);
    EXPECT_THROW(interpretarEscapes(QStringLiteral("fim\\")), Erro);
}

TEST(HostConfiguracao, NomesSemCaixaEValorDepoisDoPrimeiroIgual) {
    const ConfiguracaoHost c = ConfiguracaoHost::interpretar(QStringLiteral(
        "server name=/tmp/sock:5433/korim\r\nUser Name=app\npassword=a=b=c\nDRIVER NAME= PostgreSQL \n"
        "SERVER NAME=segundo/ignorado\n"));
    // The first SERVER NAME wins over the one repeated at the end, and its CR LF ending is
    // dropped. The password is split at its first equals sign only, which leaves a=b=c.
    EXPECT_EQ(c.serverName, QStringLiteral("/tmp/sock:5433/korim"));
    EXPECT_EQ(c.userName, QStringLiteral("app"));
    EXPECT_EQ(c.password, QStringLiteral("a=b=c"));
    EXPECT_TRUE(c.ehPostgres());
    EXPECT_EQ(c.empresaPadrao(), 0); // missing: company 0

    EXPECT_EQ(ConfiguracaoHost::interpretar(QStringLiteral("DEFAULT COMPANY=12")).empresaPadrao(), 12);
    // A value that is not a number gives 0, the same as a missing one.
    EXPECT_EQ(ConfiguracaoHost::interpretar(QStringLiteral("DEFAULT COMPANY=abc")).empresaPadrao(), 0);
    EXPECT_FALSE(ConfiguracaoHost::interpretar(QString()).ehPostgres()); // empty means Oracle
}
