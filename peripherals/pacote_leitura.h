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
// without its end text is thrown away.
class PacoteLeitura {
public:
    static constexpr qsizetype kLimite = 64 * 1024;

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
};

} // namespace korim
