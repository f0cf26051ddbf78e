/*
 * Runs password checks on a private pool and returns each answer through this object's event loop.
 * A check counts in pendentes_ from acceptance until its answer is delivered; verificar must be
 * called on this object's thread, because the counter has no lock.
 */
#include "painel/verificador_senha.h"

#include "painel/senha_painel.h"

#include <QMetaObject>

namespace korim::painel {

VerificadorSenha::VerificadorSenha(QString hashSenha, int simultaneas, int emEspera, QObject* parent)
    : QObject(parent), hashSenha_(std::move(hashSenha)), limite_(qMax(1, simultaneas) + qMax(0, emEspera)) {
    pool_.setMaxThreadCount(qMax(1, simultaneas));
}

VerificadorSenha::~VerificadorSenha() {
    // Queued checks are discarded first, then running ones awaited, since their tasks still use
    // this object.
    pool_.clear();
    pool_.waitForDone();
}

bool VerificadorSenha::verificar(const QString& senha, std::function<void(bool)> pronto) {
    if (pendentes_ >= limite_)
        return false;
    ++pendentes_;
    pool_.start([this, senha, hash = hashSenha_, pronto = std::move(pronto)]() mutable {
        const bool confere = conferirSenha(senha, hash);
        // Back on the serving thread; posted to this object, so dropped if it is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, confere, pronto = std::move(pronto)] {
                --pendentes_;
                pronto(confere);
            },
            Qt::QueuedConnection);
    });
    return true;
}

} // namespace korim::painel
