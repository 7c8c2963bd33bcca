/*
 * Compares and ranks texts by Brazilian Portuguese collation, optionally ignoring letter case. It
 * uses ICU when that build flag is defined and QCollator otherwise, and both builds expose the
 * same three methods. compara maps every result to -1, 0 or 1, and comparaUtf8 compares raw UTF-8.
 * ranqueia sorts an index array, then ranksDeOrdem turns that order into dense ranks, so texts
 * that collate equal share a rank and ranks rise by one.
 */
#include "Colacao_p.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#ifdef VORRELO_ICU
#include <unicode/ucol.h>
#else
#include <QCollator>
#include <QLocale>
#endif

namespace {

// Ranks from an order of indices and an "equal" test on neighbours.
template <typename Igual>
std::vector<qint64> ranksDeOrdem(const std::vector<size_t>& ordem, Igual igual)
{
    // The rank vector is indexed by original position. For example, "b", "A", "a" with case
    // ignored sort as A, a, b and get the ranks 1, 0, 0.
    std::vector<qint64> rank(ordem.size());
    qint64 r = 0;
    for (size_t j = 0; j < ordem.size(); ++j) {
        // The rank advances only when a neighbour differs, so ranks are dense with no gaps after
        // ties.
        if (j > 0 && !igual(ordem[j - 1], ordem[j])) ++r;
        rank[ordem[j]] = r;
    }
    return rank;
}

} // namespace

#ifdef VORRELO_ICU

struct Colacao::Impl {
    UCollator* col = nullptr;
};

Colacao::Colacao(bool semCaixa) : d(std::make_unique<Impl>())
{
    UErrorCode erro = U_ZERO_ERROR;
    // The pt_BR collator is tried first; if it fails, the root collator is tried.
    d->col = ucol_open("pt_BR", &erro);
    if (U_FAILURE(erro) || !d->col) {
        erro = U_ZERO_ERROR;
        d->col = ucol_open("", &erro);   // the root collation orders accents the same way
        // If the root collator also fails, col stays null and every method falls back to plain
        // code-unit comparison.
        if (U_FAILURE(erro)) d->col = nullptr;
    }
    // Secondary strength: letter case is ignored, accents still rank right after their base letter.
    if (d->col && semCaixa) ucol_setStrength(d->col, UCOL_SECONDARY);
}

Colacao::~Colacao()
{
    if (d->col) ucol_close(d->col);
}

int Colacao::compara(const QString& a, const QString& b) const
{
    // Without a collator, texts are compared by UTF-16 code units and the result is still
    // normalised to -1, 0 or 1.
    if (!d->col) return QString::compare(a, b) < 0 ? -1 : (a == b ? 0 : 1);
    // The lengths are passed explicitly, so no terminating zero is needed.
    const UCollationResult r = ucol_strcoll(d->col, reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                                            reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size()));
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

int Colacao::comparaUtf8(const char* a, int tamanhoA, const char* b, int tamanhoB) const
{
    if (!d->col)
        return compara(QString::fromUtf8(a, tamanhoA), QString::fromUtf8(b, tamanhoB));
    UErrorCode erro = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(d->col, a, tamanhoA, b, tamanhoB, &erro);
    // Invalid UTF-8 falls back to decoding both texts and comparing them as QStrings.
    if (U_FAILURE(erro))   // not UTF-8: as the texts read
        return compara(QString::fromUtf8(a, tamanhoA), QString::fromUtf8(b, tamanhoB));
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

std::vector<qint64> Colacao::ranqueia(const QList<QString>& textos) const
{
    const size_t n = size_t(textos.size());
    std::vector<size_t> ordem(n);
    std::iota(ordem.begin(), ordem.end(), size_t(0));
    if (!d->col) {
        std::sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) { return textos[qsizetype(a)] < textos[qsizetype(b)]; });
        return ranksDeOrdem(ordem, [&](size_t a, size_t b) { return textos[qsizetype(a)] == textos[qsizetype(b)]; });
    }
    // Sort keys as plain bytes, all in one buffer: comparing them is a memcmp.
    std::vector<uint8_t> buffer;
    // Offsets are stored rather than pointers because the buffer grows and reallocates while the
    // keys are being built.
    std::vector<std::pair<size_t, size_t>> faixa(n);   // offset, length
    buffer.reserve(n * 40);
    for (size_t i = 0; i < n; ++i) {
        const QString& s = textos[qsizetype(i)];
        const auto* u = reinterpret_cast<const UChar*>(s.utf16());
        const size_t ini = buffer.size();
        // The first attempt allows 4 bytes per code unit plus 16. When ICU reports a longer key,
        // the buffer is resized to exactly that length and the key is built again. For example, 5
        // units give 36 bytes; a key needing 50 triggers one retry at 50.
        size_t cap = size_t(s.size()) * 4 + 16;
        buffer.resize(ini + cap);
        int32_t k = ucol_getSortKey(d->col, u, int32_t(s.size()), buffer.data() + ini, int32_t(cap));
        if (k > int32_t(cap)) {
            cap = size_t(k);
            buffer.resize(ini + cap);
            k = ucol_getSortKey(d->col, u, int32_t(s.size()), buffer.data() + ini, int32_t(cap));
        }
        // The returned length counts the terminating zero; 0 means failure and gives an empty key.
        const size_t len = k > 0 ? size_t(k - 1) : 0;   // without the terminating zero
        // Trimming to the key's length makes the next key start right after this one.
        buffer.resize(ini + len);
        faixa[i] = {ini, len};
    }
    auto compara = [&](size_t a, size_t b) {
        const auto [oa, la] = faixa[a];
        const auto [ob, lb] = faixa[b];
        const int c = std::memcmp(buffer.data() + oa, buffer.data() + ob, std::min(la, lb));
        // When one key is a prefix of the other, the shorter key sorts first.
        return c != 0 ? c : (la < lb ? -1 : (la > lb ? 1 : 0));
    };
    std::sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) { return compara(a, b) < 0; });
    // Identical keys share a rank, so std::sort's instability does not change the result.
    return ranksDeOrdem(ordem, [&](size_t a, size_t b) { return compara(a, b) == 0; });
}

#else

struct Colacao::Impl {
    // The collator is fixed to Brazilian Portuguese.
    QCollator col{QLocale(QLocale::Portuguese, QLocale::Brazil)};
};

Colacao::Colacao(bool semCaixa) : d(std::make_unique<Impl>())
{
    d->col.setCaseSensitivity(semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

Colacao::~Colacao() = default;

int Colacao::compara(const QString& a, const QString& b) const
{
    const int r = d->col.compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int Colacao::comparaUtf8(const char* a, int tamanhoA, const char* b, int tamanhoB) const
{
    return compara(QString::fromUtf8(a, tamanhoA), QString::fromUtf8(b, tamanhoB));
}

std::vector<qint64> Colacao::ranqueia(const QList<QString>& textos) const
{
    const size_t n = size_t(textos.size());
    std::vector<size_t> ordem(n);
    std::iota(ordem.begin(), ordem.end(), size_t(0));
    // std::sort is not stable, but texts that compare equal receive the same rank anyway.
    std::sort(ordem.begin(), ordem.end(),
              [&](size_t a, size_t b) { return d->col.compare(textos[qsizetype(a)], textos[qsizetype(b)]) < 0; });
    return ranksDeOrdem(ordem, [&](size_t a, size_t b) {
        return d->col.compare(textos[qsizetype(a)], textos[qsizetype(b)]) == 0;
    });
}

#endif
