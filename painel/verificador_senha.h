#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>

namespace korim::painel {

// Checks the page's password on worker threads: a check costs the hash's whole iteration count
// (about half a second), which the thread answering HTTP must never wait for. A small pool runs the
// checks; a bounded number waits for it, and anything beyond is refused at once.
class VerificadorSenha : public QObject {
    Q_OBJECT
public:
    VerificadorSenha(QString hashSenha, int simultaneas, int emEspera, QObject* parent = nullptr);
    // Waits for the checks running; the answers of those not yet delivered are dropped.
    ~VerificadorSenha() override;

    // Starts checking `senha`; `pronto(confere)` then runs on this object's thread. False, and
    // nothing runs, when the pool and its queue are full.
    bool verificar(const QString& senha, std::function<void(bool)> pronto);
    int pendentes() const { return pendentes_; }

private:
    QString hashSenha_;
    int limite_;
    int pendentes_ = 0;
    QThreadPool pool_;
};

} // namespace korim::painel
