#pragma once

namespace korim::testes {

// What every test program sets before its first test: a private runtime folder when the session
// has none, a scratch configuration folder (no test reads or writes the real home's) and the demo
// role password. Undone when the object goes.
class AmbienteTestes {
public:
    AmbienteTestes();
    ~AmbienteTestes();
    AmbienteTestes(const AmbienteTestes&) = delete;
    AmbienteTestes& operator=(const AmbienteTestes&) = delete;

private:
    struct Dados;
    Dados* dados_;
};

} // namespace korim::testes
