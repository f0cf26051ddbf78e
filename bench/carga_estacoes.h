#pragma once

#include "tests/support/banco_teste.h"

#include <QString>
#include <QStringList>

namespace korim::teste {

// Several stations on one lot of one database, each a process of its own (korim_estacao_confirma
// --turno) confirming its share of the animals as fast as its window goes; all start together.
struct ResultadoCarga {
    int estacoes = 0;
    int animaisPorEstacao = 0;
    int confirmacoes = 0;      // confirms the stations ran (one per animal)
    int confirmadas = 0;       // of them, "CONFIRMADO!"
    int errosMostrados = 0;    // confirms that showed anything else
    QStringList mensagensErro; // the first few of them
    // Read back in SQL after the run.
    qint64 registrados = 0;
    qint64 sequenciasRepetidas = 0; // (date, scope, sequence) held by more than one row
    qint64 documentosRepetidos = 0; // (date, document) held by more than one row
    qint64 crachasRepetidos = 0;    // (date, scope, badge) held by more than one row
    qint64 lacunas = 0;             // numbers missing between the lot's first and last sequence
    double segundos = 0;            // from the start signal to the last station's end
    double latenciaP50Ms = 0;
    double latenciaP95Ms = 0;

    double porSegundo() const { return segundos > 0 ? confirmadas / segundos : 0; }
    QString texto() const;
};

// Lot 1 of the core scenario widened to `animais` heads with as many documents, registered by the
// schedule's range of the lot. Returns the ear tags, in the order stations take them.
QStringList preparaCarga(const BancoTeste& banco, int animais);

// Runs the stations on `banco` (prepared with preparaCarga for at least estacoes × animaisPorEstacao
// animals) and reads the rows back. Raises std::runtime_error when a station cannot be driven.
ResultadoCarga executaCarga(const BancoTeste& banco, const QString& programaEstacao,
                            const QStringList& brincos, int estacoes, int animaisPorEstacao);

} // namespace korim::teste
