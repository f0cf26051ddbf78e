#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace korim {

class Dialogos;
class TocadorSom;

// The notice dialog: a large centred text in dark red, OK (and Yes/No, unused here), and the error
// sound when asked for.
class TF_Aviso : public QDialog {
    Q_OBJECT
public:
    // Result codes of the answers.
    static constexpr quint32 mrOk = 1;
    static constexpr quint32 mrYes = 6;
    static constexpr quint32 mrNo = 7;

    explicit TF_Aviso(const QString& arquivoSomErro, QWidget* parent = nullptr);
    ~TF_Aviso() override;

    QFrame* pnlAviso = nullptr;
    QLabel* lblAviso = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnSim = nullptr;
    QPushButton* btnNao = nullptr;
    TocadorSom* PlayerErro = nullptr;

    quint32 resposta = 0;
    bool DisparaSomErro = false;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void responder(quint32 codigo);
};

// Shows the notice through the gateway, text trimmed; returns when the operator closes it.
void MostraAviso(Dialogos& dialogos, QWidget* pai, const QString& texto, int tamanhoFonte, bool somErro);
// The text with its line breaks as the screen draws them: a carriage return alone, or followed by a
// line feed, becomes a line feed.
QString comQuebrasDeLinha(QString texto);

// The real showing of the notice, used by the real gateway.
void mostrarAvisoReal(QWidget* pai, const QString& texto, int tamanhoFonte, bool somErro,
                      const QString& arquivoSomErro);

} // namespace korim
