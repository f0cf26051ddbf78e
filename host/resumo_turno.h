#pragma once

#include "host/leitura_registros.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korim::host {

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
};

} // namespace korim::host
