#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace korim {

// Cuts a reader's byte stream into readings between a start text and an end text, whatever the
// chunks the bytes arrive in. Bytes before the start text are dropped; a reading is handed on only
// once its end text has arrived, without the two texts. An empty start text starts a reading right
// after the previous one; with an empty end text every arrival (after the start text) is one
// reading. Empty readings carry nothing and are dropped; a reading that grows past the limit
// without its end text is thrown away. A start text arriving again before the end starts the
// reading over.
//
// Line noise (a reading holding control bytes inside its blanks, or a reading past the limit) is
// no reader talking: when an arrival holds noise, it yields only its first noisy reading (so the
// receiver can refuse it and say so) and none of the readings around it, and the half-received
// reading it leaves is noise as well. A flood of random bytes thus yields at most one reading per
// arrival, each one refusable by its content.
class PacoteLeitura {
public:
    static constexpr qsizetype kLimite = 64 * 1024;

    // A control byte between the reading's leading and trailing blanks.
    static bool ehRuido(QByteArrayView leitura);

    void definirInicio(const QByteArray& inicio);
    void definirFim(const QByteArray& fim);
    const QByteArray& inicio() const { return inicio_; }
    const QByteArray& fim() const { return fim_; }

    // The readings the new bytes complete, in order.
    QList<QByteArray> alimentar(QByteArrayView dados);
    // Forgets a half-received reading.
    void limpar();
    qsizetype pendentes() const { return buffer_.size(); }

private:
    QByteArray inicio_;
    QByteArray fim_;
    QByteArray buffer_;
    bool dentro_ = false;
    bool contaminada_ = false; // the half-received reading began in an arrival with noise
};

} // namespace korim
