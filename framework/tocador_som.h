#pragma once

#include <QObject>
#include <QString>

namespace korim {

// Plays a sound file without a media framework: the system's sound call on Windows, the ALSA player
// elsewhere. Invisible and disabled until asked to play.
class TocadorSom : public QObject {
    Q_OBJECT
public:
    explicit TocadorSom(QObject* parent = nullptr) : QObject(parent) {}

    QString FileName;
    bool Enabled = false;

    // Raises Erro when the file cannot be played.
    void tocar();
};

// The error sound of the notice: the file when it exists, else the system's default beep. Any failure
// of the sound is ignored.
void DisparaSom(TocadorSom& player);

} // namespace korim
