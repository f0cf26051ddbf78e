#pragma once

#include "tests/support/banco_teste.h"

#include <QProcess>
#include <QString>

namespace korim::teste {

// The outside service's simulator (the built korim-simulador, `programa`) as a process on a free
// port, with the demo's integration rows of `banco` pointed at it: a station's confirm reports to it.
// Ends the process when it goes.
class SimuladorProcesso {
public:
    SimuladorProcesso(const QString& programa, const BancoTeste& banco);
    ~SimuladorProcesso();
    SimuladorProcesso(const SimuladorProcesso&) = delete;
    SimuladorProcesso& operator=(const SimuladorProcesso&) = delete;

private:
    QProcess processo_;
};

} // namespace korim::teste
