#pragma once

#include <functional>

namespace korim {

// The system beep. Controls beep through here so a test can count the beeps.
void Bipe();

// Replaces what Bipe does (an empty function restores the system beep); returns the previous one.
std::function<void()> TrocaBipe(std::function<void()> novo);

// Counts the beeps while it lives.
class ContadorBipes {
public:
    ContadorBipes();
    ~ContadorBipes();
    ContadorBipes(const ContadorBipes&) = delete;
    ContadorBipes& operator=(const ContadorBipes&) = delete;
    int total() const { return total_; }
    void zerar() { total_ = 0; }

private:
    int total_ = 0;
    std::function<void()> anterior_;
};

} // namespace korim
