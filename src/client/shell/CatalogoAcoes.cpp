#include "CatalogoAcoes.h"

namespace {

std::vector<DefAcao> monta()
{
    std::vector<DefAcao> a;
    a.reserve(104);
    auto poe = [&a](const QString& nome, const QString& cat, const QString& legenda,
                    const QString& dica = QString(), int tag = 0) {
        a.push_back(DefAcao{nome, cat, legenda, dica, tag});
    };

    // "1 Cadastros": CAD_<entity>_<operation>, caption "<operation> de <entity>".
    const QString cad = QStringLiteral("1 Cadastros");
    const struct { const char* nome; QString legenda; } entidades[] = {
        {"Usuarios", QStringLiteral("Usuários")},
        {"Grupos", QStringLiteral("Grupos")},
        {"Materiais", QStringLiteral("Materiais")},
        {"Lotes", QStringLiteral("Lotes")},
        {"CentroCusto", QStringLiteral("Centros de Custo")},
        {"Fornecedores", QStringLiteral("Fornecedores")},
    };
    const struct { const char* nome; QString legenda; } operacoes[] = {
        {"Inc", QStringLiteral("Inclusão")},
        {"Alt", QStringLiteral("Alteração")},
        {"Con", QStringLiteral("Consulta")},
        {"Exc", QStringLiteral("Exclusão")},
    };
    for (const auto& e : entidades)
        for (const auto& o : operacoes)
            poe(QStringLiteral("CAD_%1_%2").arg(QLatin1String(e.nome), QLatin1String(o.nome)), cad,
                o.legenda + QStringLiteral(" de ") + e.legenda);

    // "2 Lançamentos": MOV_<document>_<operation>; "Consulta" has no "de", except for losses.
    const QString mov = QStringLiteral("2 Lançamentos");
    const struct { const char* nome; QString legenda; const char* conv; QString legendaConv; } docs[] = {
        {"Pedidos", QStringLiteral("Pedidos"), "Conv", QStringLiteral("Conversão de Pedidos em Entradas")},
        {"Entradas", QStringLiteral("Entradas"), nullptr, {}},
        {"Requisicoes", QStringLiteral("Requisições"), "Conv", QStringLiteral("Conversão de Requisições em Saídas")},
        {"Saidas", QStringLiteral("Saídas"), nullptr, {}},
        {"Perdas", QStringLiteral("Perdas"), nullptr, {}},
    };
    for (const auto& d : docs) {
        const QString base = QStringLiteral("MOV_") + QLatin1String(d.nome) + QLatin1Char('_');
        poe(base + QStringLiteral("Inc"), mov, QStringLiteral("Inclusão de ") + d.legenda);
        poe(base + QStringLiteral("Alt"), mov, QStringLiteral("Alteração de ") + d.legenda);
        poe(base + QStringLiteral("Con"), mov,
            qstrcmp(d.nome, "Perdas") == 0 ? QStringLiteral("Consulta de Perdas")
                                           : QStringLiteral("Consulta ") + d.legenda);
        poe(base + QStringLiteral("Exc"), mov, QStringLiteral("Exclusão de ") + d.legenda);
        if (d.conv)
            poe(base + QLatin1String(d.conv), mov, d.legendaConv);
    }

    const QString graf = QStringLiteral("3 Gráficos");
    poe(QStringLiteral("GRAF_EntradaSaida"), graf, QStringLiteral("Entradas x Saídas"));
    poe(QStringLiteral("GRAF_CustoCompra"), graf, QStringLiteral("Custo das Compras"));
    poe(QStringLiteral("GRAF_PerdaAnual"), graf, QStringLiteral("Perdas Anual"));

    const QString r4 = QStringLiteral("4 Relatórios Gerais");
    poe(QStringLiteral("REL4_RelacaoGrupos"), r4, QStringLiteral("Relação dos Grupos"));
    poe(QStringLiteral("REL4_CentroCusto"), r4, QStringLiteral("Relação dos Centros de Custo"));
    poe(QStringLiteral("REL4_Fornecedores"), r4, QStringLiteral("Relação dos Fornecedores"));
    poe(QStringLiteral("REL4_RelacaoUsuarios"), r4, QStringLiteral("Relação dos Usuários"));
    poe(QStringLiteral("REL4_RelacaoMateriais"), r4, QStringLiteral("Relação dos Materiais"));
    poe(QStringLiteral("REL4_FichaMaterial"), r4, QStringLiteral("Ficha do Material"));
    poe(QStringLiteral("REL4_RelacaoLotes"), r4, QStringLiteral("Relação dos Lotes"));
    poe(QStringLiteral("REL4_ValidadeLotes"), r4, QStringLiteral("Relação dos Lotes por Validade"));
    poe(QStringLiteral("REL4_VencimentoLote"), r4, QStringLiteral("Vencimento dos Lotes"));

    const QString r5 = QStringLiteral("5 Notas");
    poe(QStringLiteral("Rel5_NotaPedido"), r5, QStringLiteral("Nota de Pedido"));
    poe(QStringLiteral("Rel5_NotaEntrada"), r5, QStringLiteral("Nota de Entrada"));
    poe(QStringLiteral("Rel5_NotaRequis"), r5, QStringLiteral("Nota de Requisição"));
    poe(QStringLiteral("Rel5_NotaSaida"), r5, QStringLiteral("Nota de Saída"));
    poe(QStringLiteral("Rel5_NotaPerda"), r5, QStringLiteral("Nota de Perda"));
    poe(QStringLiteral("Rel5_RelacaoPedidos"), r5, QStringLiteral("Relação das Notas de Pedido"));
    poe(QStringLiteral("Rel5_RelacaoEntradas"), r5, QStringLiteral("Relação das Notas de Entrada"));
    poe(QStringLiteral("Rel5_RelacaoRequis"), r5, QStringLiteral("Relação das Notas de Requisição"));
    poe(QStringLiteral("Rel5_RelacaoSaidas"), r5, QStringLiteral("Relação das Notas de Saída"));
    poe(QStringLiteral("Rel5_RelacaoPerdas"), r5, QStringLiteral("Relação das Notas de Perda"));
    poe(QStringLiteral("Rel5_PerdaMaterial"), r5, QStringLiteral("Relação das Perdas por Material"));

    // The first five captions of the entries carry two blanks after "Por".
    const QString r6 = QStringLiteral("6 Relatórios Entradas");
    poe(QStringLiteral("REL6_EntradasData"), r6, QStringLiteral("Por  Data"));
    poe(QStringLiteral("REL6_EntradasNumero"), r6, QStringLiteral("Por  No. Entrada"));
    poe(QStringLiteral("REL6_EntradasFornec"), r6, QStringLiteral("Por  Fornecedor"));
    poe(QStringLiteral("REL6_EntradasLote"), r6, QStringLiteral("Por  Lote"));
    poe(QStringLiteral("REL6_EntradasMaterial"), r6, QStringLiteral("Por  Material"));
    poe(QStringLiteral("REL6_EntradasNota"), r6, QStringLiteral("Por Nota de Entrada"));
    poe(QStringLiteral("REL6_EntradasGrupos"), r6, QStringLiteral("Por Grupo"));

    const QString r7 = QStringLiteral("7 Relatórios Saídas");
    poe(QStringLiteral("REL7_SaidasData"), r7, QStringLiteral("Por Data"));
    poe(QStringLiteral("REL7_SaidasNumero"), r7, QStringLiteral("Por No. Saída"));
    poe(QStringLiteral("REL7_SaidasCentroCusto"), r7, QStringLiteral("Por Centro de Custo"));
    poe(QStringLiteral("REL7_SaidasLote"), r7, QStringLiteral("Por Lote"));
    poe(QStringLiteral("REL7_SaidasMaterial"), r7, QStringLiteral("Por Material"));
    poe(QStringLiteral("REL7_SaidasNota"), r7, QStringLiteral("Por Nota de Saída"));
    poe(QStringLiteral("REL7_SaidasGrupos"), r7, QStringLiteral("Por Grupo"));
    poe(QStringLiteral("REL7_SaidasUsuarios"), r7, QStringLiteral("Por Usuários"));
    poe(QStringLiteral("REL7_SaidasResumo"), r7, QStringLiteral("Resumo das Saídas"));

    const QString r8 = QStringLiteral("8 Relatórios Estoque");
    poe(QStringLiteral("REL8_EtiquetaMateriais"), r8, QStringLiteral("Etiquetas com Código de Barras"));
    poe(QStringLiteral("REL8_EstoqueMinimo"), r8, QStringLiteral("Materiais com Estoque Mínimo"));
    poe(QStringLiteral("REL8_SugestaoCompra"), r8, QStringLiteral("Sugestão de Compra"));
    poe(QStringLiteral("REL8_MovMaterial"), r8, QStringLiteral("Movimentação do Material"));
    poe(QStringLiteral("REL8_MovLote"), r8, QStringLiteral("Movimentação por Lote"));
    poe(QStringLiteral("REL8_CustoEstoque"), r8, QStringLiteral("Custo Total do Estoque"));
    poe(QStringLiteral("REL8_InventMaterial"), r8, QStringLiteral("Inventário por Material"));
    poe(QStringLiteral("REL8_InventLote"), r8, QStringLiteral("Inventário por Lote"));
    poe(QStringLiteral("REL8_MaterialSemEstoq"), r8, QStringLiteral("Materiais Sem Estoque"));
    poe(QStringLiteral("REL8_MovGrupo"), r8, QStringLiteral("Movimentação por Grupo"));

    const QString fer = QStringLiteral("9 Ferramentas");
    poe(QStringLiteral("FER_AlteraSenha"), fer, QStringLiteral("Altera Senha"),
        QStringLiteral("Altera a senha do usuário atual."));
    poe(QStringLiteral("FER_Backup"), fer, QStringLiteral("Backup"),
        QStringLiteral("Gera um arquivo contendo a cópia do banco de dados."));
    poe(QStringLiteral("FER_Restore"), fer, QStringLiteral("Restore"),
        QStringLiteral("Restaura backup do banco de dados gerado anteriormente."));
    poe(QStringLiteral("FER_Configura"), fer, QStringLiteral("Configuração do Sistema"));
    poe(QStringLiteral("FER_Reordena"), fer, QStringLiteral("Otimiza Acesso"),
        QStringLiteral("Otimiza o acesso ao banco de dados."));
    poe(QStringLiteral("FER_Atualiza"), fer, QStringLiteral("Atualização"));
    poe(QStringLiteral("FER_ExcluiEmprestimos"), fer, QStringLiteral("Exclui Todos Empréstimos Cadastrados"));

    const QString sis = CatalogoAcoes::categoriaSistema();
    poe(QStringLiteral("SIS_Historico"), sis, QStringLiteral("Histórico das Correções e Modificações"), {}, 1);
    poe(QStringLiteral("SIS_Sobre"), sis, QStringLiteral("Sobre ..."), {}, 1);
    return a;
}

} // namespace

namespace CatalogoAcoes {

const std::vector<DefAcao>& todas()
{
    static const std::vector<DefAcao> tabela = monta();
    return tabela;
}

const DefAcao* porNome(QStringView nome)
{
    for (const DefAcao& a : todas())
        if (a.nome == nome)
            return &a;
    return nullptr;
}

QStringList categorias()
{
    QStringList r;
    for (const DefAcao& a : todas())
        if (!r.contains(a.categoria))
            r << a.categoria;
    return r;
}

} // namespace CatalogoAcoes
