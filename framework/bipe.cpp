/*
 * Keeps one replaceable beep function for the whole program, falling back to QApplication::beep
 * while it is empty.
 */
#include "framework/bipe.h"

#include <QApplication>

namespace korim {

namespace {
std::function<void()>& bipeAtual() {
    static std::function<void()> f;
    return f;
}
} // namespace

void Bipe() {
    if (bipeAtual())
        bipeAtual()();
    else
        QApplication::beep();
}

std::function<void()> TrocaBipe(std::function<void()> novo) {
    std::function<void()> anterior = std::move(bipeAtual());
    bipeAtual() = std::move(novo);
    return anterior;
}

// The function holds `this`, so nested counters must be destroyed in reverse order of creation.
ContadorBipes::ContadorBipes() : anterior_(TrocaBipe([this] { ++total_; })) {}

ContadorBipes::~ContadorBipes() {
    TrocaBipe(std::move(anterior_));
}

} // namespace korim
