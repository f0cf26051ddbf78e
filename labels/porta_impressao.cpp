#include "labels/porta_impressao.h"

#include "labels/saidas_canal.h"
#include "peripherals/nome_porta.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <optional>

namespace korim {

namespace {

[[noreturn]] void recusar(const QString& causa) {
    throw ErroCanal(ErroCanal::Etapa::Abrir, causa);
}

AlvoImpressao enderecoRede(const QString& porta) {
    const QUrl url(porta);
    const QString caminho = url.path();
    if (!url.isValid() || url.host().isEmpty() || !(caminho.isEmpty() || caminho == u'/') || url.hasQuery() ||
        !url.userInfo().isEmpty())
        recusar(
            QStringLiteral("Endereço de impressora em rede inválido: %1 (use tcp://HOST:PORTA)").arg(porta));
    const int numero = url.port(portaRedePadrao);
    if (numero <= 0)
        recusar(
            QStringLiteral("Endereço de impressora em rede inválido: %1 (use tcp://HOST:PORTA)").arg(porta));
    return AlvoImpressao::rede(url.host(), quint16(numero));
}

#ifndef Q_OS_WIN
// A path that is, or leads to, a device node is written as a device: it must exist and is never
// created or emptied.
bool ehDispositivo(const QString& caminho) {
    const auto sobDev = [](const QString& c) { return c.startsWith(QStringLiteral("/dev/")); };
    if (sobDev(QDir::cleanPath(caminho)))
        return true;
    const QFileInfo info(caminho);
    return info.exists() && sobDev(info.canonicalFilePath());
}

// Device names of earlier set-ups, whatever their case: "PRN", "LPT1" to "LPT4", "COM1" to "COM4".
std::optional<AlvoImpressao> nomeLegado(const QString& porta) {
    if (porta.compare(QStringLiteral("PRN"), Qt::CaseInsensitive) == 0)
        return AlvoImpressao::fila();
    static const QRegularExpression nome(QStringLiteral("^(LPT|COM)([1-4])$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = nome.match(porta);
    if (!m.hasMatch())
        return std::nullopt;
    const int indice = m.captured(2).toInt() - 1;
    const bool paralela = m.captured(1).compare(QStringLiteral("LPT"), Qt::CaseInsensitive) == 0;
    return AlvoImpressao::dispositivo(
        (paralela ? QStringLiteral("/dev/lp%1") : QStringLiteral("/dev/ttyS%1")).arg(indice));
}
#endif

} // namespace

AlvoImpressao resolverPortaImpressao(const QString& porta, DestinoPorta destino) {
    if (destino == DestinoPorta::ImpressoraDoSistema)
        return AlvoImpressao::fila();
    if (porta.trimmed().isEmpty())
        recusar(QStringLiteral("Nenhuma porta informada"));
    if (porta.startsWith(QStringLiteral("tcp://"), Qt::CaseInsensitive))
        return enderecoRede(porta);
#ifdef Q_OS_WIN
    // Windows opens its own device names, shares and paths.
    return AlvoImpressao::arquivo(porta);
#else
    if (QDir::isAbsolutePath(porta))
        return ehDispositivo(porta) ? AlvoImpressao::dispositivo(porta) : AlvoImpressao::arquivo(porta);
    if (const std::optional<AlvoImpressao> legado = nomeLegado(porta))
        return *legado;
    QString problema;
    const QString fila = filaImpressao(porta, &problema);
    if (!fila.isEmpty())
        return AlvoImpressao::fila(fila);
    recusar(QStringLiteral(
                "A porta \"%1\" não é uma fila de impressão, um dispositivo, um endereço tcp:// nem um "
                "caminho absoluto")
                .arg(porta) +
            (problema.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(problema)));
#endif
}

std::unique_ptr<CanalImpressora::Saida> criarSaida(const AlvoImpressao& alvo) {
    switch (alvo.tipo) {
    case AlvoImpressao::Tipo::Fila:
        return criarSaidaFila(alvo.caminho);
    case AlvoImpressao::Tipo::Dispositivo:
        return criarSaidaDispositivo(alvo.caminho);
    case AlvoImpressao::Tipo::Rede:
        return criarSaidaRede(alvo.host, alvo.portaRede);
    case AlvoImpressao::Tipo::Arquivo:
        break;
    }
    return criarSaidaArquivo(alvo.caminho);
}

QStringList portasImpressaoDaEstacao() {
    QStringList portas = filasImpressao();
#ifndef Q_OS_WIN
    const QDir usb(QStringLiteral("/dev/usb"));
    for (const QString& nome : usb.entryList({QStringLiteral("lp*")}, QDir::System | QDir::Files, QDir::Name))
        portas << usb.filePath(nome);
#endif
    for (const QString& serial : portasSeriaisDaEstacao())
        if (!portas.contains(serial))
            portas << serial;
    return portas;
}

} // namespace korim
