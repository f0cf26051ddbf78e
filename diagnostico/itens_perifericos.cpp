/*
 * Tests a station's serial reader and printer ports by really opening and closing them, and turns
 * a failure into an item with the error's message and a correction the operator can follow. Both
 * checks catch Erro alone; another exception goes on to the caller. A printer port is first
 * resolved to a target, and the kind of target then picks the correction: a queue is looked up in
 * CUPS, a device is tested for presence and access, and a network address or a file gets a general
 * text. Nothing is kept between calls.
 */
#include "diagnostico/itens_perifericos.h"

#include "labels/porta_impressao.h"
#include "module/erro.h"
#include "module/permissao_arquivo.h"
#include "peripherals/nome_porta.h"
#include "peripherals/porta_serial.h"
#include "peripherals/rotinas_porta.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cups/cups.h>
#include <memory>
#include <optional>

namespace korim::diagnostico {

namespace {
// An empty path on a queue means the default queue. The file case leaves the switch for the last
// return, so a value outside the enum also gets a text.
QString descricao(const AlvoImpressao& alvo) {
    switch (alvo.tipo) {
    case AlvoImpressao::Tipo::Fila:
        return alvo.caminho.isEmpty() ? QStringLiteral("fila padrão")
                                      : QStringLiteral("fila %1").arg(alvo.caminho);
    case AlvoImpressao::Tipo::Dispositivo:
        return QStringLiteral("dispositivo %1").arg(alvo.caminho);
    case AlvoImpressao::Tipo::Rede:
        return QStringLiteral("impressora em rede %1:%2").arg(alvo.host).arg(alvo.portaRede);
    case AlvoImpressao::Tipo::Arquivo:
        break;
    }
    return QStringLiteral("arquivo %1").arg(alvo.caminho);
}

// Deleter for unique_ptr, which does not call it on a null pointer, so httpClose runs just for a
// connection that was made.
struct FechaConexao {
    void operator()(http_t* http) const { httpClose(http); }
};
// The count is 1 because cupsGetNamedDest returns a single destination. Freeing it also frees its
// name and options, so pointers taken from them are good only while the owner lives.
struct LiberaDestino {
    void operator()(cups_dest_t* destino) const { cupsFreeDests(1, destino); }
};

// A server name that begins with a slash is the path of a domain socket, hence this machine. The
// answer decides whether advice to install or start CUPS here makes sense.
bool servidorLocal(const QString& servidor) {
    return servidor.startsWith(u'/') || servidor == QStringLiteral("localhost") ||
           servidor.startsWith(QStringLiteral("127.")) || servidor == QStringLiteral("::1");
}

// What to do about a queue the channel could not open, asked of the print scheduler itself: CUPS not
// installed, not running, no such queue (or no default), the queue stopped or refusing jobs.
QString correcaoFila(const QString& pedida) {
    const QString servidor = QString::fromUtf8(cupsServer());
    // Blocking connection with a timeout of 5000 milliseconds, so that a silent server ends in
    // advice and does not hold the check.
    const std::unique_ptr<http_t, FechaConexao> http(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr));
    if (!http) {
        // A remote server cannot be installed or started from this station, so the commands below
        // are for a local one.
        if (!servidorLocal(servidor))
            return QStringLiteral(
                       "confira se o servidor de impressão %1 está no ar e se esta estação o alcança")
                .arg(servidor);
        // Tested before advising a start: systemctl cannot start a scheduler that is not
        // installed.
        if (!QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd")))
            return QStringLiteral("instale o servidor de impressão: sudo apt-get install cups");
        return QStringLiteral("inicie o servidor de impressão: sudo systemctl start cups");
    }
    // lpadmin and the other commands come with the client package.
    const QString cliente =
        QStandardPaths::findExecutable(QStringLiteral("lpadmin"),
                                       {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")})
                .isEmpty()
            ? QStringLiteral("sudo apt-get install cups-client && ")
            : QString();
    const QByteArray nomePedido = pedida.toUtf8();
    // A null name asks CUPS for the default queue, which is what an empty `pedida` stands for.
    const std::unique_ptr<cups_dest_t, LiberaDestino> destino(
        cupsGetNamedDest(http.get(), pedida.isEmpty() ? nullptr : nomePedido.constData(), nullptr));
    if (!destino) {
        // A named queue is to be created under the name the station already uses. Both values go
        // in one arg call, so a percent sign inside the name is not taken for a placeholder.
        if (!pedida.isEmpty())
            return QStringLiteral("crie a fila crua %1 da impressora (DISPOSITIVO: lpinfo -v lista os da "
                                  "estação): %2sudo lpadmin -p %1 -v DISPOSITIVO -E")
                .arg(palavraShell(pedida), cliente);
        return QStringLiteral("crie uma fila crua para a impressora de etiquetas e torne-a a padrão "
                              "(DISPOSITIVO: lpinfo -v lista os da estação): %1sudo lpadmin -p Etiquetas -v "
                              "DISPOSITIVO -E && sudo lpadmin -d Etiquetas")
            .arg(cliente);
    }
    // The name comes from the destination and not from `pedida`, which is empty when the default
    // queue was asked for; the commands below need a real name.
    const QString fila = palavraShell(QString::fromUtf8(destino->name));
    // cupsGetOption returns null for an option the destination does not carry, so both pointers
    // are tested before the comparison. In IPP, printer-state 5 is stopped; 3 is idle and 4 is
    // processing. A queue can be idle and still refuse jobs, which is why the second option is
    // read too.
    const char* estado = cupsGetOption("printer-state", destino->num_options, destino->options);
    const char* aceita = cupsGetOption("printer-is-accepting-jobs", destino->num_options, destino->options);
    if ((estado && qstrcmp(estado, "5") == 0) || (aceita && qstrcmp(aceita, "false") == 0))
        return QStringLiteral("reative a fila: %1sudo cupsenable %2 && sudo cupsaccept %2")
            .arg(cliente, fila);
    // Empty means that the scheduler reported nothing to correct; correcaoAlvo then gives its
    // general text.
    return QString();
}

// Runs after the opening failed and goes from the most specific cause to the most general, so the
// first text found is the one returned.
QString correcaoAlvo(const AlvoImpressao& alvo) {
    switch (alvo.tipo) {
    case AlvoImpressao::Tipo::Fila:
        if (const QString fila = correcaoFila(alvo.caminho); !fila.isEmpty())
            return fila;
        return QStringLiteral("confira no servidor de impressão (CUPS) se a fila existe, está ativa e aceita "
                              "trabalhos (lpstat -t)");
    case AlvoImpressao::Tipo::Dispositivo:
        // Presence comes before access: on a path that does not exist, advice about permissions
        // would mislead.
        if (!QFileInfo::exists(alvo.caminho))
            return QStringLiteral(
                       "ligue e conecte a impressora (o dispositivo %1 aparece quando ela está ligada), "
                       "ou confira a porta nos parâmetros da estação")
                .arg(alvo.caminho);
        if (const QString semAcesso = correcaoSemAcesso(alvo.caminho, QStringLiteral("lp"), true);
            !semAcesso.isEmpty())
            return semAcesso;
        return QStringLiteral("confira se a impressora está ligada e conectada ao dispositivo %1")
            .arg(alvo.caminho);
    case AlvoImpressao::Tipo::Rede:
        return QStringLiteral("confira se a impressora está ligada e na rede, e o endereço e a porta");
    case AlvoImpressao::Tipo::Arquivo:
        break;
    }
    return QStringLiteral("confira se a pasta de %1 existe e se o usuário pode escrever nela")
        .arg(alvo.caminho);
}
} // namespace

ItemVerificacao verificarLeitor(const QString& nome, const ParametrosLeitor& leitor) {
    // A blank port, spaces included, fails here before a port object is created.
    if (leitor.porta.trimmed().isEmpty())
        return ItemVerificacao::falha(
            nome, QStringLiteral("nenhuma porta informada"),
            QStringLiteral("informe a porta do leitor nos parâmetros de periféricos da estação"));
    PortaSerial porta(QStringLiteral("Verificacao"));
    // The record's settings are laid over a copy of the port's own configuration, which must be
    // handed back before abrir to have effect.
    ConfiguracaoPorta c = porta.configuracao();
    aplicarParametrosLeitor(c, leitor);
    porta.setConfiguracao(c);
    try {
        porta.abrir();
        porta.fechar();
        return ItemVerificacao::ok(
            nome, QStringLiteral("porta %1 (%2) aberta").arg(leitor.porta, localizarPorta(leitor.porta)));
    } catch (const Erro& e) {
        // Lack of access takes precedence over the advice about cable and settings, which is used
        // when this text is empty.
        const QString semAcesso =
            correcaoSemAcesso(localizarPorta(leitor.porta), QStringLiteral("dialout"), true);
        return ItemVerificacao::falha(
            nome, e.mensagem(),
            !semAcesso.isEmpty()
                ? semAcesso
                : QStringLiteral(
                      "confira o cabo ou o adaptador do leitor e a porta nos parâmetros da estação "
                      "(korim-admin estacao alterar); feche outro programa que use a porta"));
    }
}

ItemVerificacao verificarPortaImpressao(const QString& nome, const QString& porta, DestinoPorta destino) {
    // This text serves a port that could not be resolved; once there is a target, the catch block
    // replaces it with advice for that target.
    QString correcao = QStringLiteral("confira a porta nos parâmetros da estação: uma fila de impressão, um "
                                      "dispositivo que exista, tcp://HOST:PORTA ou um caminho absoluto");
    // Declared outside the try so that the catch block can tell a port that was not resolved
    // (empty) from a target that did not open.
    std::optional<AlvoImpressao> alvo;
    try {
        alvo = resolverPortaImpressao(porta, destino);
        // Must be read before the channel opens, because opening can create the file and the
        // answer would then be lost.
        const bool arquivoNovo =
            alvo->tipo == AlvoImpressao::Tipo::Arquivo && !QFileInfo::exists(alvo->caminho);
        {
            // The inner block destroys the channel before the file is removed and before the port
            // is reported as good.
            CanalImpressora canal(porta, destino, Codificacao::Utf8);
            canal.abrir(CanalImpressora::Abertura::Acrescentar);
        }
        // Removes just a file that was absent before the test; one that already existed stays.
        if (arquivoNovo)
            QFile::remove(alvo->caminho);
        return ItemVerificacao::ok(nome, descricao(*alvo));
    } catch (const Erro& e) {
        if (alvo)
            correcao = correcaoAlvo(*alvo);
        return ItemVerificacao::falha(nome, e.mensagem(), correcao);
    }
}

} // namespace korim::diagnostico
