#pragma once

#include "framework/single_form7.h"
#include "module/consulta.h"

#include <QString>

class QPlainTextEdit;
class QTableView;
class QToolButton;

namespace korim {

class TabelaMarcavel;
class TGlobal_Library;

// "Selecionar Arquivos": the files of the chosen packages; "&Enviar" sends each checked file unchanged
// to the port, logs the outcome in the memo and the file's status, and records every file sent.
class TF_ImpressaoGRF7_Enviar : public TCF_Single_Form7 {
    Q_OBJECT
public:
    // Q_GrfItem: the files, owned by the upload dialog.
    TF_ImpressaoGRF7_Enviar(TGlobal_Library& db, Dialogos& dialogos, TabelaMarcavel& Q_GrfItem,
                            QWidget* parent = nullptr);

    QString sPorta;

    QToolButton* btnConfirmar = nullptr;
    QTableView* gridArquivos = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

public slots:
    void btnConfirmarClick();

private:
    void enviar(int linha, const QString& estacao);

    TGlobal_Library& db_;
    TabelaMarcavel& Q_GrfItem;
    // The files of one "&Enviar" follow each other on the port: only the first opening empties a port
    // that is a plain file.
    bool portaIniciada_ = false;
    Consulta Q_ArqGRF;
    Consulta Q_RegistraImpressao;
};

} // namespace korim
