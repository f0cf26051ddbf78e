#pragma once

#include <memory>

namespace korim {

class Dialogos;
class TGlobal_Library;
class TF_PesquisaGlobal7;
class TF_PesquisaGlobal7Report;

// The library's two search dialogs: created (hidden) at library load, freed by LibExit.
class DialogosPesquisa {
public:
    DialogosPesquisa(TGlobal_Library& db, Dialogos& dialogos);
    ~DialogosPesquisa();
    DialogosPesquisa(const DialogosPesquisa&) = delete;
    DialogosPesquisa& operator=(const DialogosPesquisa&) = delete;

    // Null once freed.
    TF_PesquisaGlobal7* F_PesquisaGlobal7() const { return pesquisa_.get(); }
    TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report() const { return report_.get(); }

    // Frees the generic dialog, then the multi-select one (the order of LibExit).
    void liberar();

private:
    std::unique_ptr<TF_PesquisaGlobal7> pesquisa_;
    std::unique_ptr<TF_PesquisaGlobal7Report> report_;
};

} // namespace korim
