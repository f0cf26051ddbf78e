#pragma once

#include <QString>

namespace korim {

// Whether standard input is a terminal (someone typing) rather than a pipe or a file.
bool entradaEhTerminal();

// One line of standard input, without its line end. On a terminal `pergunta` goes to standard
// error and what is typed is not echoed (the terminal's settings are put back, whatever happens);
// otherwise the line is read as it comes, without a question.
QString lerSenhaTerminal(const QString& pergunta);

} // namespace korim
