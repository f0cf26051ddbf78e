#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QApplication;

namespace korim {

class Dialogos;
class TGlobal_Library;
class DialogosPesquisa;

// What the library keeps from load to LibExit: its own application object when the host has none,
// the shared data module, the two search dialogs and the station windows it opened.
class ModuloBiblioteca {
public:
    // Created on the first call into the library.
    static ModuloBiblioteca& instancia();
    static bool existe();
    // LibExit: frees the search dialogs and the data module, in that order.
    static void liberar();

    TGlobal_Library& dados();
    Dialogos& dialogos() { return *dialogos_; }

    // Creates a station window; modal: after the server clock check, shown until closed, then freed.
    void abrirJanelaEstacao(bool modal);

    ~ModuloBiblioteca();

private:
    ModuloBiblioteca();
    void liberarJanelas();

    std::unique_ptr<QApplication> aplicacaoPropria_;
    std::unique_ptr<QObject> contexto_;
    std::unique_ptr<Dialogos> dialogos_;
    std::unique_ptr<TGlobal_Library> dados_;
    std::unique_ptr<DialogosPesquisa> pesquisa_;
    std::vector<std::unique_ptr<QWidget>> janelasNaoModais_;
    QPointer<QWidget> janelaAtual_;
};

} // namespace korim
