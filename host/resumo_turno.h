#pragma once

#include "host/leitura_registros.h"

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korim::host {

// Counts the complete ZPL labels (^XA ... ^XZ, commands in any case) of a printer's byte stream,
// read in pieces of any size; a label still open at the end is not counted.
class ContagemEtiquetasZpl {
public:
    void ler(QByteArrayView pedaco);
    int etiquetas() const { return etiquetas_; }

private:
    char penultimo_ = 0, ultimo_ = 0;
    bool aberta_ = false;
    int etiquetas_ = 0;
};

// A file the shift's labels were printed to, and what it holds.
struct ArquivoEtiquetas {
    QString caminho;
    int etiquetas = 0;
    QString problema; // why it was not counted (missing, unreadable); empty when counted
};

// Reads the file through and counts its labels.
ArquivoEtiquetas contarEtiquetas(const QString& caminho);

// What the shift showed, animal by animal, and what it wrote.
class ResumoTurno {
public:
    // The next animal; an empty label becomes "animal N".
    void novoAnimal(const QString& rotulo);
    // One thing the operator saw (a message, a dialog) under the current animal.
    void anotar(const QString& texto);
    void anotarFalha(const QString& texto);

    // Registrations of the day; ids above idAntesDoTurno were written by this shift.
    void definirRegistros(const QDate& data, double empresa, const QList<RegistroResumo>& registros,
                          qint64 idAntesDoTurno);
    void definirSemRegistros(const QString& motivo);
    // The files the station's label ports wrote to during the shift.
    void definirEtiquetas(const QList<ArquivoEtiquetas>& arquivos) { etiquetas_ = arquivos; }

    int falhas() const { return int(falhas_.size()); }
    int gravadosNoTurno() const;
    QString texto() const;

private:
    struct Grupo {
        QString rotulo;
        QStringList linhas;
    };
    Grupo& atual();

    QList<Grupo> grupos_;
    int animais_ = 0;
    QStringList falhas_;
    QDate data_;
    double empresa_ = 0;
    std::optional<QList<RegistroResumo>> registros_;
    qint64 idAntesDoTurno_ = 0;
    QString motivoSemRegistros_;
    QList<ArquivoEtiquetas> etiquetas_;
};

} // namespace korim::host
