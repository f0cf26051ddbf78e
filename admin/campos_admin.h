#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace korim::admin {

// One column an administrator may set, named as the station knows it (the column, lower case),
// with what its type and the station's reading of it allow.
struct Campo {
    enum class Tipo {
        Sinal,          // 0 or 1
        Opcao,          // one of `opcoes`
        Inteiro,        // 0 up to `limite` digits
        Texto,          // up to `limite` characters, no control characters
        Moldura,        // a reader's framing text: up to `limite` bytes, C escapes for control bytes
        Dispositivo,    // a serial device: /dev/... without "..", or COM1 to COM4
        PortaImpressao, // a label printer's port, as the label printer reads it
    };
    QString nome;
    Tipo tipo = Tipo::Texto;
    int limite = 0;
    QStringList opcoes;       // for Opcao: the values as stored, compared without regard to case
    bool numero = false;      // for Opcao: the column is a number
    bool obrigatorio = false; // NOT NULL: no empty value
    QString significado;      // one line, in Portuguese
};

// "campo=valor" as given; `valor` typed for the column (a null for an empty value).
struct Atribuicao {
    const Campo* campo = nullptr;
    QVariant valor;
};

const Campo* campoPorNome(const QList<Campo>& campos, const QString& nome);

// The value of `texto` for `campo`, typed for its column; an empty text is a null. Raises
// ErroValor naming the field and what it takes.
QVariant valorDoCampo(const Campo& campo, const QString& texto);

// "CAMPO=VALOR" arguments against `campos` (names without regard to case). Raises ErroValor for an
// argument without '=', an unknown field (`outroLugar` tells where a field of the same name belongs
// instead, when it does), a field given twice or a bad value.
QList<Atribuicao> interpretarAtribuicoes(const QList<Campo>& campos, const QStringList& argumentos,
                                         const std::function<QString(const QString&)>& outroLugar = {});

// What a field holds as the administrator reads it: "(vazio)" for a null, a framing text with its
// control bytes written as escapes.
QString textoDoValor(const Campo& campo, const QVariant& valor);
// What a field takes, for the messages and the listing of fields.
QString valoresAceitos(const Campo& campo);

// A company code: 1 to 99999. Raises ErroValor.
qint32 codigoEmpresa(const QString& texto);

} // namespace korim::admin
