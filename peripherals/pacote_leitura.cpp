#include "peripherals/pacote_leitura.h"

namespace korim {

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
}

QList<QByteArray> PacoteLeitura::alimentar(QByteArrayView dados) {
    QList<QByteArray> leituras;
    buffer_.append(dados);
    for (;;) {
        if (!dentro_) {
            if (!inicio_.isEmpty()) {
                const qsizetype i = buffer_.indexOf(inicio_);
                if (i < 0) {
                    // Keep what may be the first part of a start text split between two arrivals.
                    buffer_ = buffer_.right(qMin(buffer_.size(), inicio_.size() - 1));
                    break;
                }
                buffer_.remove(0, i + inicio_.size());
            }
            dentro_ = true;
        }
        if (fim_.isEmpty()) {
            if (!buffer_.isEmpty())
                leituras.append(buffer_);
            limpar();
            break;
        }
        const qsizetype f = buffer_.indexOf(fim_);
        if (f < 0) {
            if (buffer_.size() > kLimite)
                limpar();
            break;
        }
        if (f > 0)
            leituras.append(buffer_.left(f));
        buffer_.remove(0, f + fim_.size());
        dentro_ = false;
        if (buffer_.isEmpty())
            break;
    }
    return leituras;
}

} // namespace korim
