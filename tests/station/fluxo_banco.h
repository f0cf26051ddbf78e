#pragma once

#include "station/fluxo_estacao.h"
#include "tests/station/vista_gravada.h"
#include "tests/support/banco_teste.h"

#include <QTemporaryDir>
#include <memory>

namespace korim::teste {

// The station's flow on a fresh database (company 1) with a recorded screen, in a work folder of its
// own.
class FluxoBanco : public TesteComBanco {
protected:
    void SetUp() override {
        TesteComBanco::SetUp();
        anteriorPasta = qgetenv("KORIM_WORK_DIR");
        qputenv("KORIM_WORK_DIR", trabalho.path().toLocal8Bit());
        fluxo = std::make_unique<FluxoEstacao>(*db, vista);
        vista.fluxo = fluxo.get();
    }
    void TearDown() override {
        fluxo.reset();
        if (anteriorPasta.isNull())
            qunsetenv("KORIM_WORK_DIR");
        else
            qputenv("KORIM_WORK_DIR", anteriorPasta);
        TesteComBanco::TearDown();
    }

    // What showing the window does to the flow: the parameters and reasons read, the start state and,
    // when the schedule is followed, its lot.
    void mostra() {
        fluxo->CarregaParametros();
        fluxo->CarregaMotivosDesclassificacao();
        fluxo->executaEstado(atalho::inicio);
        if (fluxo->Parametros.utilizaSeqLoteAutomatica)
            fluxo->executaEstado(atalho::lote);
    }
    qint64 registros() const {
        return banco.adminValor(QStringLiteral("SELECT count(*) FROM korim_pec.registro_abate")).toLongLong();
    }
    qint32 estado() const { return fluxo->operacaoTela.atalhoAcionado; }

    QTemporaryDir trabalho;
    QByteArray anteriorPasta;
    VistaGravada vista;
    std::unique_ptr<FluxoEstacao> fluxo;
};

} // namespace korim::teste
