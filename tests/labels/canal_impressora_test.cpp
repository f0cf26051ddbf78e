#include "labels/canal_impressora.h"
#include "module/erro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korim;

namespace {

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<ausente>");
    return f.readAll();
}

QString mensagemDeEnvio(const QString& texto, const QString& porta) {
    try {
        EnviarTextoImpressora(texto, porta);
    } catch (const Erro& e) {
        return e.mensagem();
    }
    return QString();
}

class EtiquetasCanalArquivo : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    QString caminho(const QString& nome) const { return pasta.filePath(nome); }
};

} // namespace

TEST_F(EtiquetasCanalArquivo, EnvioGravaOTextoEmUtf8ComCrLfESubstituiOAnterior) {
    const QString porta = caminho(QStringLiteral("etiqueta.prn"));
    const QString zpl = QStringLiteral("^XA^FO20,20^FDAçougue Nº 7^FS^XZ");
    EnviarTextoImpressora(zpl, porta);
    EXPECT_EQ(ler(porta), zpl.toUtf8() + "\r\n");

    // Sent untrimmed; a shorter second label leaves nothing of the first.
    EnviarTextoImpressora(QStringLiteral(" ^XA^XZ "), porta);
    EXPECT_EQ(ler(porta), QByteArray(" ^XA^XZ \r\n"));
}

TEST_F(EtiquetasCanalArquivo, TextoEmBrancoNaoAbreNada) {
    const QString porta = caminho(QStringLiteral("nada.prn"));
    EnviarTextoImpressora(QStringLiteral(" \r\n\t "), porta);
    EnviarTextoImpressora(QString(), porta);
    EXPECT_FALSE(QFile::exists(porta));

    // An existing file is not emptied either.
    QFile f(porta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antes");
    f.close();
    EnviarTextoImpressora(QStringLiteral("  "), porta);
    EXPECT_EQ(ler(porta), QByteArray("antes"));
}

TEST_F(EtiquetasCanalArquivo, NomeEmMinusculasEhArquivo) {
    const QString anterior = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(pasta.path()));
    EnviarTextoImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("tsprn"));
    EnviarTextoImpressora(QStringLiteral("ç"), QStringLiteral("LPT1"));
    QDir::setCurrent(anterior);
    EXPECT_EQ(ler(caminho(QStringLiteral("tsprn"))), QByteArray("^XA^XZ\r\n"));
    EXPECT_EQ(ler(caminho(QStringLiteral("LPT1"))), QByteArray("\xC3\xA7\r\n"));
}

TEST_F(EtiquetasCanalArquivo, MensagensDeCadaEtapa) {
    const QString inexistente = caminho(QStringLiteral("nao/existe/porta"));
    EXPECT_EQ(mensagemDeEnvio(QStringLiteral("^XA^XZ"), inexistente),
              QStringLiteral("Problemas ao abrir a porta ") + inexistente +
                  QStringLiteral(" da impressora !"));
    EXPECT_EQ(mensagemDeEnvio(QStringLiteral("^XA^XZ"), QString()),
              QStringLiteral("Problemas ao abrir a porta  da impressora !"));
    EXPECT_EQ(mensagemDeEnvio(QStringLiteral("^XA^XZ"), pasta.path()),
              QStringLiteral("Problemas ao abrir a porta ") + pasta.path() +
                  QStringLiteral(" da impressora !"));

    const QString longa = caminho(QString(260, u'a'));
    EXPECT_EQ(mensagemDeEnvio(QStringLiteral("^XA^XZ"), longa),
              QStringLiteral("Problemas ao abrir conexão com a porta ") + longa +
                  QStringLiteral(" da impressora !"));

#ifdef Q_OS_LINUX
    // A device that refuses the data.
    EXPECT_EQ(mensagemDeEnvio(QStringLiteral("^XA^XZ"), QStringLiteral("/dev/full")),
              QStringLiteral("Problemas ao enviar dados para a impressora !"));
#endif
}

TEST_F(EtiquetasCanalArquivo, CanalAnsiLinhasETextoSemFimDeLinha) {
    const QString porta = caminho(QStringLiteral("campos.prn"));
    {
        CanalImpressora canal(porta, DestinoPorta::ArquivoOuDispositivo, Codificacao::Ansi);
        canal.abrir();
        canal.escreverLinha(QStringLiteral("Peça 1"));
        canal.escrever(QStringLiteral("€"));
        canal.escreverLinha(QString());
        canal.fechar();
        EXPECT_FALSE(canal.aberto());
    }
#ifndef Q_OS_WIN
    EXPECT_EQ(ler(porta), QByteArray("Pe\xE7"
                                     "a 1\r\n\x80\r\n"));
#endif

    // A channel left open is closed by its owner going away.
    {
        CanalImpressora canal(porta, DestinoPorta::ArquivoOuDispositivo, Codificacao::Utf8);
        canal.abrir();
        canal.escrever(QStringLiteral("~DG"));
    }
    EXPECT_EQ(ler(porta), QByteArray("~DG"));
}
