#include "diagnostico/itens_perifericos.h"

#include "labels/porta_impressao.h"
#include "module/erro.h"
#include "peripherals/nome_porta.h"
#include "peripherals/porta_serial.h"
#include "peripherals/rotinas_porta.h"

#include <QFile>
#include <QFileInfo>

namespace korim::diagnostico {

namespace {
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
} // namespace

ItemVerificacao verificarLeitor(const QString& nome, const ParametrosLeitor& leitor) {
    if (leitor.porta.trimmed().isEmpty())
        return ItemVerificacao::falha(
            nome, QStringLiteral("nenhuma porta informada"),
            QStringLiteral("informe a porta do leitor nos parâmetros de periféricos da estação"));
    PortaSerial porta(QStringLiteral("Verificacao"));
    ConfiguracaoPorta c = porta.configuracao();
    aplicarParametrosLeitor(c, leitor);
    porta.setConfiguracao(c);
    try {
        porta.abrir();
        porta.fechar();
        return ItemVerificacao::ok(
            nome, QStringLiteral("porta %1 (%2) aberta").arg(leitor.porta, localizarPorta(leitor.porta)));
    } catch (const Erro& e) {
        return ItemVerificacao::falha(
            nome, e.mensagem(),
            QStringLiteral(
                "confira o cabo ou o adaptador do leitor, a porta nos parâmetros de periféricos da estação "
                "e se o usuário está no grupo dialout (sudo usermod -aG dialout USUÁRIO; vale no próximo "
                "login); feche outro programa que use a porta"));
    }
}

ItemVerificacao verificarPortaImpressao(const QString& nome, const QString& porta, DestinoPorta destino) {
    QString correcao = QStringLiteral("confira a porta nos parâmetros da estação: uma fila de impressão, um "
                                      "dispositivo que exista, tcp://HOST:PORTA ou um caminho absoluto");
    try {
        const AlvoImpressao alvo = resolverPortaImpressao(porta, destino);
        if (alvo.tipo == AlvoImpressao::Tipo::Fila)
            correcao = QStringLiteral(
                "confira no servidor de impressão (CUPS) se a fila existe, está ativa e aceita "
                "trabalhos; a impressora do sistema é a fila padrão (lpoptions -d FILA)");
        else if (alvo.tipo == AlvoImpressao::Tipo::Dispositivo)
            correcao =
                QStringLiteral("confira se a impressora está ligada e conectada e se o usuário pode escrever "
                               "no dispositivo (grupo lp ou dialout)");
        else if (alvo.tipo == AlvoImpressao::Tipo::Rede)
            correcao =
                QStringLiteral("confira se a impressora está ligada e na rede, e o endereço e a porta");
        const bool arquivoNovo =
            alvo.tipo == AlvoImpressao::Tipo::Arquivo && !QFileInfo::exists(alvo.caminho);
        {
            CanalImpressora canal(porta, destino, Codificacao::Utf8);
            canal.abrir(CanalImpressora::Abertura::Acrescentar);
        }
        if (arquivoNovo)
            QFile::remove(alvo.caminho);
        return ItemVerificacao::ok(nome, descricao(alvo));
    } catch (const Erro& e) {
        return ItemVerificacao::falha(nome, e.mensagem(), correcao);
    }
}

} // namespace korim::diagnostico
