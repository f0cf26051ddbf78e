#pragma once

#include <QKeyCombination>
#include <QList>
#include <QString>
#include <QStringList>

namespace korim::host {

// One line of a scripted shift. The scenario is a text file, one command a line; blank lines and
// lines starting with "#" are skipped. A text argument is the rest of the line, trimmed; written
// between double quotes it keeps its spaces and takes the escapes \r \n \t \\ \" and \xNN.
//
//   abrir [modal|nao-modal]        opens the station window (default: the host's --modeless choice)
//   tecla SEQ...                   function keys and shortcuts: F3, Enter, Esc, Ctrl+Shift+B ...
//   digitar TEXTO                  types the text where the focus is
//   ler TEXTO                      keyboard-emulating reader: "X" + text + Enter
//   serial DISPOSITIVO [INI [FIM]] where reader 1's packets are written, with its start/end texts
//   ler-serial TEXTO               one reader 1 packet: start text + text + end text
//   responder TEXTO                answer of the next input prompt (or button of the next question)
//   cancelar                       the next input prompt, lot search or other dialog is cancelled
//   lote N                         the next lot search takes the grid's row N (1 = first) with OK
//   esperar MS                     lets the window work for MS milliseconds
//   pausa MS                       time given to the window after every step (default 50)
//   mensagem [TEXTO]               expects the message line to read TEXTO (empty when omitted)
//   mensagem-tecnica [TEXTO]       the same for the technical message line
//   campo NOME TEXTO               expects the named field/label of the window to show TEXTO
//   dialogo TEXTO                  expects a dialog since the previous action to contain TEXTO
//   animal [ROTULO]                starts the next animal of the summary
//   captura ARQUIVO                saves a PNG of the screen as it is (the window alone without one)
//   fechar                         closes the station window
struct Passo {
    enum class Tipo {
        abrir,
        tecla,
        digitar,
        ler,
        serial,
        lerSerial,
        responder,
        cancelar,
        lote,
        esperar,
        pausa,
        mensagem,
        mensagemTecnica,
        campo,
        dialogo,
        animal,
        captura,
        fechar,
    };
    enum class Modo { padrao, modal, naoModal };

    Tipo tipo = Tipo::esperar;
    int linha = 0;         // line of the scenario file
    QString textoOriginal; // the line as written (for the log)
    QString texto;         // text argument
    QString nome;          // campo: the widget's objectName; serial: the device; captura: the file
    QString inicio, fim;   // serial: start and end texts of a packet
    QList<QKeyCombination> teclas;
    int numero = 0; // lote: row; esperar/pausa: milliseconds
    Modo modo = Modo::padrao;

    // True for the steps that act on the window (expectations and queued answers are not actions).
    bool ehAcao() const;
};

// Reads the scenario text. Raises korim::Erro "ARQUIVO, linha N: ..." at the first bad line.
QList<Passo> interpretarRoteiro(const QString& texto, const QString& nomeArquivo);
// Reads and interprets the scenario file: a regular file of at most kLimiteRoteiro bytes.
inline constexpr qint64 kLimiteRoteiro = 4 * 1024 * 1024;
QList<Passo> lerRoteiro(const QString& caminho);

// The escapes of a quoted argument (\r \n \t \\ \" \xNN); raises korim::Erro on a bad one.
QString interpretarEscapes(const QString& texto);

} // namespace korim::host
