#pragma once

#include <QString>

namespace korim::painel {

// The panel's password is kept only as "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
inline constexpr int kIteracoesPadrao = 200000;

// A new line for PANEL PASSWORD HASH, with a random 16-byte salt from the system's generator.
QString gerarHashSenha(const QString& senha, int iteracoes = kIteracoesPadrao);
// Raises korim::Erro when the line is not of the form above (or its iteration count is absurd).
void validarHashSenha(const QString& hash);
// Whether the password gives the hash; the comparison takes the same time wherever they differ.
// A malformed line matches nothing.
bool conferirSenha(const QString& senha, const QString& hash);

} // namespace korim::painel
