#include "peripherals/pacote_leitura.h"

namespace korim {

namespace {

// Blanks a reader may leave around a reading (the end text's line feed, padding); trimmed later.
bool ehBranco(uchar c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0;
}

bool ehControle(uchar c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

bool PacoteLeitura::ehRuido(QByteArrayView leitura) {
    qsizetype i = 0;
    qsizetype f = leitura.size();
    while (i < f && ehBranco(uchar(leitura[i])))
        ++i;
    while (f > i && ehBranco(uchar(leitura[f - 1])))
        --f;
    for (; i < f; ++i)
        if (ehControle(uchar(leitura[i])))
            return true;
    return false;
}

void PacoteLeitura::definirInicio(const QByteArray& inicio) {
    inicio_ = inicio;
    limpar();
}

void PacoteLeitura::definirFim(const QByteArray& fim) {
    fim_ = fim;
    limpar();
}

void PacoteLeitura::limpar() {
    buffer_.clear();
    dentro_ = false;
    contaminada_ = false;
}

QList<QByteArray> PacoteLeitura::alimentar(QByteArrayView dados) {
    buffer_.append(dados);
    QList<QByteArray> leituras;
    QByteArray amostraRuido; // the first reading of this arrival that holds control bytes
    bool ruido = false;
    // Consumed bytes are removed once at the end: a large arrival costs one pass, not one per reading.
    qsizetype pos = 0;

    const auto completa = [&](qsizetype fim) {
        const QByteArrayView leitura = QByteArrayView(buffer_).sliced(pos, fim - pos);
        const bool herdada = contaminada_;
        contaminada_ = false;
        if (leitura.isEmpty())
            return;
        if (ehRuido(leitura)) {
            if (amostraRuido.isNull())
                amostraRuido = leitura.toByteArray();
            ruido = true;
        } else if (herdada) {
            ruido = true;
        } else {
            leituras.append(leitura.toByteArray());
        }
    };

    for (;;) {
        if (!dentro_) {
            if (!inicio_.isEmpty()) {
                const qsizetype i = buffer_.indexOf(inicio_, pos);
                if (i < 0) {
                    // Keep what may be the first part of a start text split between two arrivals.
                    pos = qMax(pos, buffer_.size() - (inicio_.size() - 1));
                    break;
                }
                pos = i + inicio_.size();
            }
            dentro_ = true;
        }
        if (fim_.isEmpty()) {
            completa(buffer_.size());
            pos = buffer_.size();
            dentro_ = false;
            break;
        }
        const qsizetype f = buffer_.indexOf(fim_, pos);
        // A start text before the end starts the reading over: what came before it was a reading
        // cut short (a reader reset, line noise), and the reader is in step again.
        if (!inicio_.isEmpty() && inicio_ != fim_) {
            const qsizetype ateOnde = (f < 0 ? buffer_.size() : f) - inicio_.size();
            if (ateOnde >= pos) {
                const qsizetype reinicio = buffer_.lastIndexOf(inicio_, ateOnde);
                if (reinicio >= pos) {
                    pos = reinicio + inicio_.size();
                    contaminada_ = false;
                }
            }
        }
        if (f < 0) {
            if (buffer_.size() - pos > kLimite) {
                pos = buffer_.size();
                dentro_ = false;
                contaminada_ = false;
                ruido = true;
            }
            break;
        }
        completa(f);
        pos = f + fim_.size();
        dentro_ = false;
        if (pos == buffer_.size())
            break;
    }
    buffer_.remove(0, pos);

    if (ruido) {
        // Line noise, not a reader: whatever looked like a reading in it is a fragment of the noise.
        // One noisy reading goes on so the station can tell the operator; a half-received reading
        // it started is noise as well.
        contaminada_ = dentro_ && !buffer_.isEmpty();
        leituras.clear();
        if (!amostraRuido.isNull())
            leituras.append(amostraRuido);
    }
    return leituras;
}

} // namespace korim
