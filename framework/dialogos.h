#pragma once

#include <QString>
#include <optional>

class QDialog;
class QWidget;

namespace korim {

enum class TipoMensagem { informacao, aviso, erro };

// Every modal interaction of the module goes through here, so a window never opens a dialog on its
// own: the real gateway shows the real dialog, tests install a scripted one.
class Dialogos {
public:
    virtual ~Dialogos() = default;

    // The notice dialog (TF_Aviso): text, font size, error sound; OK only.
    virtual void aviso(QWidget* pai, const QString& texto, int tamanhoFonte, bool somErro) = 0;
    // Information, warning or error box with a single OK button.
    virtual void mensagem(QWidget* pai, TipoMensagem tipo, const QString& titulo, const QString& texto) = 0;
    // Yes/No question ("Sim"/"Não"); true for Yes.
    virtual bool pergunta(QWidget* pai, const QString& titulo, const QString& texto) = 0;
    // Input prompt with a default text; nullopt when cancelled.
    virtual std::optional<QString> entrada(QWidget* pai, const QString& titulo, const QString& rotulo,
                                           const QString& padrao) = 0;
    // Shows any modal dialog of the module and returns its result code.
    virtual int executar(QDialog& dialogo) = 0;
};

// The real dialogs. The notice's error sound is the file given here (empty: the default beep).
class DialogosReais : public Dialogos {
public:
    explicit DialogosReais(QString arquivoSomErro = arquivoSomErroConfigurado());

    void aviso(QWidget* pai, const QString& texto, int tamanhoFonte, bool somErro) override;
    void mensagem(QWidget* pai, TipoMensagem tipo, const QString& titulo, const QString& texto) override;
    bool pergunta(QWidget* pai, const QString& titulo, const QString& texto) override;
    std::optional<QString> entrada(QWidget* pai, const QString& titulo, const QString& rotulo,
                                   const QString& padrao) override;
    int executar(QDialog& dialogo) override;

    const QString& arquivoSomErro() const { return arquivoSomErro_; }
    // The workstation's setting: environment variable KORIM_SOM_ERRO (a .wav file); empty when unset.
    static QString arquivoSomErroConfigurado();

private:
    QString arquivoSomErro_;
};

} // namespace korim
