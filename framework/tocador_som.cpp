/*
 * Starts a sound file without waiting for it to end, and falls back to a beep when there is no
 * file to play.
 */
#include "framework/tocador_som.h"

#include "framework/bipe.h"
#include "module/erro.h"

#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <mmsystem.h>
#include <windows.h>
#endif

namespace korim {

void TocadorSom::tocar() {
    if (!Enabled)
        throw Erro(QStringLiteral("Tocador desabilitado"));
#ifdef Q_OS_WIN
    if (!PlaySoundW(reinterpret_cast<LPCWSTR>(FileName.utf16()), nullptr, SND_FILENAME | SND_ASYNC))
        throw Erro(QStringLiteral("Não foi possível tocar %1").arg(FileName));
#else
    // The player runs as a separate process, so the caller goes on while the sound plays.
    if (!QProcess::startDetached(QStringLiteral("aplay"), {QStringLiteral("-q"), FileName}))
        throw Erro(QStringLiteral("Não foi possível tocar %1").arg(FileName));
#endif
}

void DisparaSom(TocadorSom& player) {
    try {
        if (!player.FileName.isEmpty() && QFileInfo(player.FileName).isFile()) {
            // tocar refuses to run while disabled, so the player is enabled first and stays so.
            player.Enabled = true;
            player.tocar();
        } else {
            Bipe();
        }
    } catch (...) {
        // A notice never fails for want of a sound.
    }
}

} // namespace korim
