#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace korim::teste {

// A private print scheduler (cupsd) for this test process: its own folder, a local socket, and one raw
// queue, the default, whose backend appends every job's bytes to a file. The station in this process
// is pointed at it through CUPS_SERVER. The scheduler is started here and stopped by its process id.
class FilaCupsPrivada {
public:
    static inline const QString fila = QStringLiteral("Etiquetas");

    FilaCupsPrivada();
    ~FilaCupsPrivada();
    FilaCupsPrivada(const FilaCupsPrivada&) = delete;
    FilaCupsPrivada& operator=(const FilaCupsPrivada&) = delete;

    // Empty when the queue is ready; otherwise why it is not.
    const QString& problema() const { return problema_; }

    // Waits until the scheduler has no job left, then what the queue received so far.
    QByteArray recebido() const;
    // Forgets what the queue received.
    void limpar() const;

    // Runs a CUPS administration command (lpadmin, cupsdisable, cupsreject, ...) on this scheduler;
    // its output when it failed, empty when it succeeded.
    QString administrar(const QString& programa, const QStringList& argumentos) const;
    // The scheduler without a default queue (a queue made default and deleted); `restaurar` undoes
    // it and every other change of state the tests make.
    void semPadrao() const;
    void restaurar() const;

private:
    QString caminho(const QString& nome) const { return pasta_.filePath(nome); }
    bool esperarJobs() const;

    QTemporaryDir pasta_;
    QProcess escalonador_;
    QByteArray servidorAntes_;
    QString problema_;
};

} // namespace korim::teste
