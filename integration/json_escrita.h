#pragma once

#include <QString>
#include <memory>
#include <utility>
#include <vector>

// The JSON text every payload and body of the service client is written in. The form is fixed
// character by character (the service and the log compare it), so no general-purpose writer fits:
// no blanks, keys in the order first put, strings escaped to pure ASCII with upper-case \u codes,
// real numbers as two-decimal strings.
namespace korim::json {

class Objeto;
class Array;

class Valor {
public:
    enum class Tipo { Nulo, Booleano, Inteiro, Real, Texto, Objeto, Array, Bruto };

    Valor() = default; // null
    static Valor nulo() { return Valor(); }
    static Valor booleano(bool b);
    static Valor inteiro(qint64 n);
    static Valor real(double d);
    static Valor texto(const QString& s);
    static Valor objeto(Objeto o);
    static Valor array(Array a);
    // Text already in this form (an array this writer produced), put in unchanged.
    static Valor bruto(const QString& textoJson);

    Tipo tipo() const { return tipo_; }
    QString escrever() const;

private:
    Tipo tipo_ = Tipo::Nulo;
    bool booleano_ = false;
    qint64 inteiro_ = 0;
    double real_ = 0;
    QString texto_;
    std::shared_ptr<const Objeto> objeto_;
    std::shared_ptr<const Array> array_;
};

class Objeto {
public:
    // A key already present, compared without regard to letter case, keeps its place and its
    // spelling and takes the new value.
    Objeto& inserir(const QString& chave, Valor valor);
    qsizetype tamanho() const { return static_cast<qsizetype>(membros_.size()); }
    QString escrever() const;

private:
    std::vector<std::pair<QString, Valor>> membros_;
};

class Array {
public:
    Array& adicionar(Valor valor);
    qsizetype tamanho() const { return static_cast<qsizetype>(valores_.size()); }
    QString escrever() const;

private:
    std::vector<Valor> valores_;
};

// A string between double quotes with the escapes of the text form.
QString escreverTexto(const QString& s);
// A real number rounded to two decimals, full stop as separator, at least one integer digit
// (245.3 -> 245.30, 0.5 -> 0.50); without the quotes.
QString formatarReal(double d);

} // namespace korim::json
