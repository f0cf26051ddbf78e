// The read router: one text from a serial reader, a keyboard-emulating reader or the manual prompt.
#include "station/tf_ponto_controle.h"

#include "module/nulavel.h"
#include "station/caixa_marcavel.h"
#include "station/leitura_recusada.h"

#include <QLineEdit>
#include <optional>

namespace korim {

namespace {

// "F1".."F99": the number of the function key a read names.
std::optional<int> teclaDeFuncao(const QString& texto) {
    if (texto.size() < 2 || texto.size() > 3 || texto.at(0) != u'F')
        return std::nullopt;
    for (qsizetype i = 1; i < texto.size(); ++i)
        if (!texto.at(i).isDigit() || texto.at(i).unicode() > u'9')
            return std::nullopt;
    return texto.mid(1).toInt();
}

std::optional<qint64> numero(const QString& texto) {
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

void TF_PontoControleRastreabilidade1::ComDataPacketPacket(const QString& leitura) {
    if (operacaoTela.atalhoAcionado == atalho::brinco)
        operacaoTela.brincoManual = 0;
    TrataLeitura(leitura);
}

void TF_PontoControleRastreabilidade1::ComDataPacketRFIDPacket(const QString& leitura) {
    ProcessaTagRFID(leitura);
}

void TF_PontoControleRastreabilidade1::TrataLeitura(const QString& leitura) {
    const QString texto = leitura.trimmed();
    limpaMensagens();
    // Noise on a reader or a stuck key: refused before anything looks it up, and nothing else changes.
    if (const QString motivo = motivoLeituraRecusada(texto); !motivo.isEmpty()) {
        mostraMensagem(motivo, cor::mensagemVermelha());
        return;
    }

    if (texto == QStringLiteral("900000")) {
        executaEstado(atalho::confirma);
    } else if (const std::optional<int> f = teclaDeFuncao(texto)) {
        // A read that names a key is never an ear tag; the reader's confirm is "900000", not F12.
        if (*f >= 1 && *f <= 11)
            executaEstado(atalho::tipificacao + *f - 1);
        else
            mostraMensagem(QStringLiteral("Código de leitura desconhecido: ") + texto,
                           cor::mensagemVermelha());
    } else if (!trataComando(texto)) {
        const QString brinco = NormalizaBrinco(texto);
        if (!brinco.isEmpty()) {
            if (operacaoTela.atalhoAcionado == atalho::brinco) {
                edtBrinco->setText(brinco);
                ProcessaBrinco(brinco);
                etapaCracha();
            } else if (operacaoTela.atalhoAcionado == atalho::cracha) {
                edtCracha->setText(brinco);
                ProcessaCracha(brinco);
                if (operacaoTela.leuCracha)
                    operacaoTela.atalhoAcionado = atalho::sexo;
            }
        }
    }

    DesabilitaCampos();
    PintaAnomalias();
    HabilitaConfirma();
}

// Coded reads: a letter (or two) and a value. False when the text is none of them.
bool TF_PontoControleRastreabilidade1::trataComando(const QString& texto) {
    if (texto.isEmpty())
        return false;
    const QChar prefixo = texto.at(0);
    const QString resto = texto.mid(1);

    if (prefixo == u'S' && !texto.startsWith(QStringLiteral("SB"))) {
        executaEstado(atalho::sexo);
        if (const auto n = numero(resto)) {
            if (*n == 1)
                edtSexo->setText(QStringLiteral("M"));
            else if (*n == 2)
                edtSexo->setText(QStringLiteral("F"));
            AvaliaSexo();
        }
        return true;
    }
    if (prefixo == u'I') {
        executaEstado(atalho::idade);
        if (const auto n = numero(resto)) {
            edtIdade->setText(QString::number(*n));
            AvaliaIdade();
        }
        return true;
    }
    if (prefixo == u'R') {
        executaEstado(atalho::raca);
        if (const auto n = numero(resto)) {
            escolheRacaPorCodigo(*n);
            CapturaRaca();
        }
        return true;
    }
    if (prefixo == u'T') {
        executaEstado(atalho::tipificacao);
        if (const auto n = numero(resto)) {
            escolheTipificacaoPorId(*n);
            CapturaTipificacao();
        }
        return true;
    }
    if (prefixo == u'Q') {
        executaEstado(atalho::qualidade);
        if (const auto n = numero(resto)) {
            escolheQualidadePorId(*n);
            CapturaQualidade();
        }
        return true;
    }
    if (prefixo == u'G') {
        const auto n = numero(resto);
        if (n)
            CarregaGeneros();
        executaEstado(atalho::genero);
        if (n) {
            escolheGeneroPorId(*n);
            CapturaGenero();
        }
        return true;
    }
    if (texto.startsWith(QStringLiteral("DM"))) {
        executaEstado(atalho::desclassificacao);
        if (dblkDesclassificacao->quantidade() > 8)
            dblkDesclassificacao->limpar();
        const QString sigla = texto.mid(2).trimmed();
        if (motivoDesclassificacaoAtivo(sigla)) {
            dblkDesclassificacao->adicionar(sigla);
            dblkDesclassificacao->marcarTodos(true);
        }
        MarcaDesclassificacaoManual();
        return true;
    }
    if (texto.startsWith(QStringLiteral("BC"))) {
        executaEstado(atalho::brinco);
        const QString brinco = texto.mid(2);
        edtBrinco->setText(brinco);
        ProcessaBrinco(brinco);
        etapaCracha();
        return true;
    }
    return false;
}

// After an accepted ear tag, the badge comes next when it is read here and not read yet.
void TF_PontoControleRastreabilidade1::etapaCracha() {
    if (!operacaoTela.leuBrinco || !igual(Parametros.pontoLeituraCracha, QVariant(1)))
        return;
    const bool porCracha = igual(Parametros.metodoIdentificaAnimalAbate, QVariant(QStringLiteral("C")));
    operacaoTela.atalhoAcionado = (!porCracha || operacaoTela.leuCracha) ? atalho::sexo : atalho::cracha;
}

} // namespace korim
