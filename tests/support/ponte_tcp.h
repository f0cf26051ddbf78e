#pragma once

#include <QString>
#include <memory>

namespace korim::teste {

// A TCP relay on a loopback port of its own to the test cluster's port, run on a thread of its own so
// that it keeps relaying while the test blocks on a statement. Dropping it cuts every relayed
// connection and refuses new ones, as a server that went away; restoring it listens again on the
// same port, as the server back.
class PonteTcp {
public:
    PonteTcp();
    ~PonteTcp();
    PonteTcp(const PonteTcp&) = delete;
    PonteTcp& operator=(const PonteTcp&) = delete;

    int porta() const;
    void derrubar();
    void restabelecer();

    // Settings text of `base` whose server is reached through this relay.
    QString configuracaoPorAqui(const QString& textoConfiguracao) const;

private:
    struct Rede;
    std::unique_ptr<Rede> rede_;
};

} // namespace korim::teste
