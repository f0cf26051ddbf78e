#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <memory>

namespace korim::teste {

// The workstation's current printer for tests: a PDF-writing CUPS queue. The scheduler is started
// only when none is running, and only a scheduler started here is stopped again.
class ImpressoraPdf {
public:
    ImpressoraPdf();
    ~ImpressoraPdf();

    // Empty when the printer is ready; otherwise why it is not.
    const QString& problema() const { return problema_; }

    // Ids of the finished jobs so far.
    static QList<int> trabalhosConcluidos();
    // Waits until every job is finished and `quantos` more than `antes` are; the new ids in order.
    static QList<int> esperarNovosTrabalhos(const QList<int>& antes, int quantos);
    // Text of a finished job's document, as spooled.
    static QString textoDoTrabalho(int id);

private:
    std::unique_ptr<QProcess> escalonador_;
    QString problema_;
};

} // namespace korim::teste
