/*
 * Turns a port name into a target, a target into its sink, and lists the station's ports. The
 * system printer destination is settled first; other names are classified by their form, and only
 * a name that fits no other form is looked up as a print queue. Refusals leave as ErroCanal at the
 * opening step.
 */
#include "labels/porta_impressao.h"

#include "labels/saidas_canal.h"
#include "peripherals/nome_porta.h"

#include <QDir>
#include <QFileInfo>

namespace korim {

namespace {

[[noreturn]] void recusar(const QString& causa) {
    throw ErroCanal(ErroCanal::Etapa::Abrir, causa);
}

// A path that is, or leads to, a device node is written as a device: it must exist and is never
// created or emptied.
bool ehDispositivo(const QString& caminho) {
    const auto sobDev = [](const QString& c) { return c.startsWith(QStringLiteral("/dev/")); };
    // Tested on the text alone, so a missing "/dev/usb/lp0" still counts as a device and is not
    // created as a file. cleanPath folds "..": "/dev/../tmp/x" becomes "/tmp/x" and does not
    // match.
    if (sobDev(QDir::cleanPath(caminho)))
        return true;
    const QFileInfo info(caminho);
    // Catches a symbolic link elsewhere that ends at a node under /dev.
    return info.exists() && sobDev(info.canonicalFilePath());
}

} // namespace

AlvoImpressao resolverPortaImpressao(const QString& porta, DestinoPorta destino) {
    if (destino == DestinoPorta::ImpressoraDoSistema)
        return AlvoImpressao::fila();
#ifdef Q_OS_WIN
    // Windows opens its own device names, shares and paths.
    if (!porta.startsWith(QStringLiteral("tcp://"), Qt::CaseInsensitive) && !porta.trimmed().isEmpty())
        return AlvoImpressao::arquivo(porta);
#endif
    FormaPortaImpressao forma;
    try {
        forma = formaPortaImpressao(porta);
    } catch (const Erro& e) {
        recusar(e.mensagem());
    }
    switch (forma.tipo) {
    case FormaPortaImpressao::Tipo::Rede:
        return AlvoImpressao::rede(forma.host, forma.portaRede);
    case FormaPortaImpressao::Tipo::Caminho:
        return ehDispositivo(forma.caminho) ? AlvoImpressao::dispositivo(forma.caminho)
                                            : AlvoImpressao::arquivo(forma.caminho);
    case FormaPortaImpressao::Tipo::FilaPadrao:
        return AlvoImpressao::fila();
    case FormaPortaImpressao::Tipo::Dispositivo:
        return AlvoImpressao::dispositivo(forma.caminho);
    case FormaPortaImpressao::Tipo::Fila:
        break;
    }
    QString problema;
    // The name is looked up as given; `problema` stays empty when the scheduler answered but has
    // no such queue, and the refusal then carries no reason in brackets.
    const QString fila = filaImpressao(porta, &problema);
    if (!fila.isEmpty())
        return AlvoImpressao::fila(fila);
    recusar(QStringLiteral(
                "A porta \"%1\" não é uma fila de impressão, um dispositivo, um endereço tcp:// nem um "
                "caminho absoluto")
                .arg(porta) +
            (problema.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(problema)));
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
    // QDir::System is needed because device nodes are not regular files. A missing folder just
    // gives no entries.
    for (const QString& nome : usb.entryList({QStringLiteral("lp*")}, QDir::System | QDir::Files, QDir::Name))
        portas << usb.filePath(nome);
#endif
    // A serial port already in the list is not added again.
    for (const QString& serial : portasSeriaisDaEstacao())
        if (!portas.contains(serial))
            portas << serial;
    return portas;
}

} // namespace korim
