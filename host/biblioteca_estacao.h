#pragma once

#include "module/exports/pontocontrole1.h"

#include <QLibrary>
#include <QString>

namespace korim::host {

// The station library loaded at run time; the host knows only its C interface.
class BibliotecaEstacao {
public:
    // Raises korim::Erro when the library or one of its entry points cannot be found.
    explicit BibliotecaEstacao(const QString& caminho);

    // Each call raises korim::Erro with the library's own failure text, if any.
    void DBSyncXE(const QString& configuracao);
    void SetEmpresa(double empresa);
    void Ex_F_PontoControleRastreabilidade1(bool modal);
    void LibExit();
    // The workstation check: one line per item; `falhas` gets the number of items that did not pass.
    // Raises korim::Erro when the library has no check or it could not run.
    QString VerificaEstacao(const QString& configuracao, int& falhas);

    static QString caminhoPadrao();
    QString arquivo() const { return biblioteca_.fileName(); }

private:
    void verificar();

    QLibrary biblioteca_;
    DBSyncXE_t dbSync_ = nullptr;
    SetEmpresa_t setEmpresa_ = nullptr;
    Ex_F_PontoControleRastreabilidade1_t abrir_ = nullptr;
    LibExit_t libExit_ = nullptr;
    UltimoErro_t ultimoErro_ = nullptr;
    VerificaEstacao_t verificaEstacao_ = nullptr; // resolved on first use: the window needs none
};

} // namespace korim::host
