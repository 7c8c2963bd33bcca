#include "server/CustoMedio.h"

#include "platform/dataset/Decimal.h"
#include "platform/dataset/ErroVorrelo.h"

#include <QDate>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace servidor::custo {

namespace {

// The material's live entry items in day order: the sweep sums them exactly (quantities and unit values are
// stored with at most 6 fraction digits; their products and sums are held whole).
const char* const sqlVarredura = R"SQL(
SELECT T12_Data, T13_Qtd, T13_Valor
  FROM T05_LOTE
  JOIN T13_ENT2 ON T13_NumLote = T05_NumLote
  JOIN T12_ENT1 ON T12_NumEntrada = T13_NumEntrada
 WHERE T05_NumMaterial = ?1 AND T05_Exclusao IS NULL AND T13_Exclusao IS NULL AND T12_Exclusao IS NULL
 ORDER BY T12_Data
)SQL";

// Days on all the lists of one connection before they are dropped (about 12 bytes each).
constexpr size_t limiteDias = 1'000'000;

// A day as the number yyyymmdd, which orders as the database's 'yyyy-mm-dd' texts do; 0 when the text
// is not a date.
int numeroDia(const unsigned char* t, int n)
{
    auto digitos = [&](int de, int quantos) {
        int v = 0;
        for (int i = de; i < de + quantos; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    int a = -1, m = -1, d = -1;
    if (n == 10 && t[4] == '-' && t[7] == '-') {
        a = digitos(0, 4), m = digitos(5, 2), d = digitos(8, 2);
    } else if (n == 10 && t[2] == '/' && t[5] == '/') {
        d = digitos(0, 2), m = digitos(3, 2), a = digitos(6, 4);
    }
    if (a < 0 || m < 0 || d < 0 || !QDate::isValid(a, m, d))
        return 0;
    return a * 10000 + m * 100 + d;
}

struct Varredura {
    std::vector<int> dias;        // the days on which something entered, ascending
    std::vector<double> custos;   // the cost from that day on

    double em(int dia) const
    {
        const auto it = std::upper_bound(dias.begin(), dias.end(), dia);
        return it == dias.begin() ? 0.0 : custos[size_t(it - dias.begin()) - 1];
    }
};

// The lists of one connection.
struct Listas {
    std::unordered_map<sqlite3_int64, Varredura> materiais;
    size_t dias = 0;
    unsigned versao = 0;
    bool validas = false;

    void limpa()
    {
        materiais.clear();
        dias = 0;
    }
};

// A stored figure (a REAL the server wrote with at most 6 fraction digits) as the exact decimal it stands for.
Decimal figura(sqlite3_stmt* s, int coluna)
{
    return sqlite3_column_type(s, coluna) == SQLITE_NULL ? Decimal() : Decimal::deDouble(sqlite3_column_double(s, coluna));
}

// The cost from running sums: the quantity-weighted average of the unit values, rounded once to 5 fraction
// digits; 0 while nothing has entered (the only case where the division has no divisor).
double custoDe(const Decimal& valores, const Decimal& quantidades)
{
    if (quantidades == Decimal())
        return 0.0;
    return valores.dividido(quantidades).arredondado(5).paraDouble();
}

// Reads the material's list; answers SQLite's result code.
int varre(sqlite3* db, sqlite3_int64 material, Varredura& v)
{
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sqlVarredura, -1, &s, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_bind_int64(s, 1, material);
    Decimal quantidades, valores;
    int diaAtual = 0;
    try {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const int dia = numeroDia(sqlite3_column_text(s, 0), sqlite3_column_bytes(s, 0));
            if (dia == 0)
                continue;   // the schema admits only dates; anything else never counted as "up to a day"
            if (dia != diaAtual && diaAtual != 0) {
                v.dias.push_back(diaAtual);
                v.custos.push_back(custoDe(valores, quantidades));
            }
            diaAtual = dia;
            const Decimal qtd = figura(s, 1);
            quantidades += qtd;
            valores += qtd * figura(s, 2);
        }
        if (rc == SQLITE_DONE && diaAtual != 0) {
            v.dias.push_back(diaAtual);
            v.custos.push_back(custoDe(valores, quantidades));
        }
    } catch (const ErroVorrelo&) {
        rc = SQLITE_RANGE;   // a stored figure past what any sum of entries can reach
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void funcaoCustoMedio(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_double(ctx, 0.0);
        return;
    }
    const sqlite3_int64 material = sqlite3_value_int64(argv[0]);
    const int dia = sqlite3_value_type(argv[1]) == SQLITE_NULL
                        ? 0
                        : numeroDia(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]));
    if (dia == 0) {
        sqlite3_result_error(ctx, "Data inválida.", -1);
        return;
    }

    auto* listas = static_cast<Listas*>(sqlite3_user_data(ctx));
    sqlite3* db = sqlite3_context_db_handle(ctx);
    // The data version tells the data of the read transaction in course. A statement that reads no table
    // has none: one is held open here while the cost is worked out, so the version and the lists refer
    // to the same data.
    struct Leitura {
        sqlite3_stmt* s = nullptr;
        ~Leitura() { sqlite3_finalize(s); }
    } leitura;
    if (sqlite3_txn_state(db, "main") == SQLITE_TXN_NONE) {
        int rc = sqlite3_prepare_v2(db, "SELECT max(T12_NumEntrada) FROM T12_ENT1", -1, &leitura.s, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(leitura.s);
        if (rc != SQLITE_ROW) {
            sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
            sqlite3_result_error_code(ctx, rc == SQLITE_DONE ? SQLITE_ERROR : rc);
            return;
        }
    }
    unsigned versao = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &versao) != SQLITE_OK)
        listas->validas = false;
    else if (!listas->validas || versao != listas->versao) {
        listas->limpa();
        listas->versao = versao;
        listas->validas = true;
    }

    auto it = listas->materiais.find(material);
    if (it == listas->materiais.end()) {
        if (listas->dias > limiteDias)
            listas->limpa();
        Varredura v;
        const int rc = varre(db, material, v);
        if (rc != SQLITE_OK) {
            sqlite3_result_error(ctx, rc == SQLITE_RANGE ? "O valor calculado está fora do intervalo aceito." : sqlite3_errmsg(db), -1);
            sqlite3_result_error_code(ctx, rc);
            return;
        }
        if (!listas->validas) {   // the data version could not be read: nothing is kept
            sqlite3_result_double(ctx, v.em(dia));
            return;
        }
        listas->dias += v.dias.size();
        it = listas->materiais.emplace(material, std::move(v)).first;
    }
    sqlite3_result_double(ctx, it->second.em(dia));
}

} // namespace

void registra(sqlite3* db)
{
    sqlite3_create_function_v2(db, "CustoMedio", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, new Listas, funcaoCustoMedio,
                               nullptr, nullptr, [](void* p) { delete static_cast<Listas*>(p); });
}

} // namespace servidor::custo
