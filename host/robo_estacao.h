#pragma once

#include <QDate>
#include <QFile>
#include <QKeyCombination>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace korim::host {

// The event loop runs for ms milliseconds (at least one pass), objects left for later deletion
// going meanwhile, as they would between an operator's keys.
void esperar(int ms);
// The event loop runs until condicao holds or ms milliseconds pass; says whether it holds.
bool esperarAte(const std::function<bool()>& condicao, int ms);

// The station window as the robot sees it: found among the application's top-level widgets by its
// class or object name, its widgets by their object names. Keys go where a keyboard would send
// them: the window's focused widget, or the window itself when nothing in it has the focus. Each key
// goes through the application as a keyboard's would: modifier keys down first, shortcuts first.
class RoboEstacao {
public:
    static bool ehJanelaEstacao(const QWidget* w);

    // A visible station window the robot has not adopted before (the newest one), or null.
    QWidget* procurarNovaJanela();
    void adotar(QWidget* janela);
    QWidget* janela() const { return janela_; }
    bool aberta() const { return janela_ && janela_->isVisible(); }

    // Makes the window the active one, as a click on it would.
    void ativar();
    void teclar(QKeyCombination tecla);
    // Each character as one key press where the focus is at that moment.
    void digitar(const QString& texto);
    // A keyboard-emulating reader: "X", the barcode, Enter.
    void lerTeclado(const QString& codigo);
    void fechar();
    // Saves a PNG of the screen as the operator sees it (dialogs included); on a platform without a
    // screen to grab, the window alone. Raises korim::Erro when nothing could be saved.
    void capturar(const QString& arquivo) const;

    // The text a widget of the window shows; raises korim::Erro when the window has no such widget.
    QString textoCampo(const QString& nome) const;
    QString mensagem() const;
    QString mensagemTecnica() const;
    // The slaughter date on screen (invalid when the window is gone).
    QDate dataAbate() const;

private:
    QWidget* alvo() const;
    void teclarCaractere(QChar c);

    QPointer<QWidget> janela_;
    QList<QPointer<QWidget>> adotadas_;
};

// Reader 1's device side: packets are written there as the reader would send them.
class DispositivoLeitor {
public:
    // Raises korim::Erro when the device cannot be opened for writing.
    void abrir(const QString& caminho, const QString& inicio, const QString& fim);
    bool aberto() const { return arquivo_.isOpen(); }
    // Writes start text + text + end text in one write.
    void enviar(const QString& texto);

private:
    QFile arquivo_;
    QByteArray inicio_, fim_;
};

} // namespace korim::host
