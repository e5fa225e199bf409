// The adaptive Huffman tree of -lh1- over 314 symbols (256 literals, 58 copy lengths): leaves
// start at frequency 1, nodes stay in order of frequency with siblings side by side; after each
// symbol its leaf and every node above it gain one and trade places with the last node of lower
// frequency, and once the root's frequency reaches 8000h the tree is built again with every
// frequency halved. The program's decoder walks it down from the root, the tests' encoder up
// from a leaf.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

namespace vortlen {

class LhaAdaptiveTree {
public:
    static constexpr int kSymbols = 314;

    LhaAdaptiveTree() {
        for (int i = 0; i < kSymbols; ++i) {
            freq_[i] = 1;
            son_[i] = i + kNodes;
            parent_[i + kNodes] = i;
        }
        for (int i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
            freq_[j] = freq_[i] + freq_[i + 1];
            son_[j] = i;
            parent_[i] = parent_[i + 1] = j;
        }
        freq_[kNodes] = 0xFFFF;  // a guard above the root
        parent_[kRoot] = 0;
    }

    // Decoding: from the root (`from_root`), each bit leads to a node or to a symbol.
    int from_root() const { return son_[kRoot]; }
    int step(int node, int bit) const { return son_[node + bit]; }
    static bool is_symbol(int step) { return step >= kNodes; }
    static int symbol_of(int step) { return step - kNodes; }

    // Encoding: the code of `symbol`, first bit first.
    std::vector<bool> code(int symbol) const {
        std::vector<bool> reversed;
        for (int node = parent_[symbol + kNodes]; node != kRoot; node = parent_[node]) {
            reversed.push_back(node & 1);
        }
        return {reversed.rbegin(), reversed.rend()};
    }

    // After each symbol coded.
    void learn(int symbol) {
        if (freq_[kRoot] == 0x8000) rebuild();
        int node = parent_[symbol + kNodes];
        do {
            const unsigned count = ++freq_[node];
            int last = node + 1;
            if (count > freq_[last]) {
                while (count > freq_[++last]) {
                }
                --last;
                freq_[node] = freq_[last];
                freq_[last] = count;
                const int a = son_[node];
                parent_[a] = last;
                if (a < kNodes) parent_[a + 1] = last;
                const int b = son_[last];
                son_[last] = a;
                parent_[b] = node;
                if (b < kNodes) parent_[b + 1] = node;
                son_[node] = b;
                node = last;
            }
            node = parent_[node];
        } while (node != 0);
    }

private:
    static constexpr int kNodes = 2 * kSymbols - 1;
    static constexpr int kRoot = kNodes - 1;

    // The leaves gathered with their frequencies halved, then joined two by two, each new node
    // put where its frequency keeps the order.
    void rebuild() {
        int j = 0;
        for (int i = 0; i < kNodes; ++i) {
            if (son_[i] >= kNodes) {
                freq_[j] = (freq_[i] + 1) / 2;
                son_[j] = son_[i];
                ++j;
            }
        }
        for (int i = 0, k = kSymbols; k < kNodes; i += 2, ++k) {
            const unsigned f = freq_[i] + freq_[i + 1];
            int to = k - 1;
            while (f < freq_[to]) --to;
            ++to;
            std::move_backward(freq_.begin() + to, freq_.begin() + k, freq_.begin() + k + 1);
            std::move_backward(son_.begin() + to, son_.begin() + k, son_.begin() + k + 1);
            freq_[to] = f;
            son_[to] = i;
        }
        for (int i = 0; i < kNodes; ++i) {
            const int k = son_[i];
            parent_[k] = i;
            if (k < kNodes) parent_[k + 1] = i;
        }
    }

    std::array<unsigned, kNodes + 1> freq_{};
    std::array<int, kNodes + kSymbols> parent_{};
    std::array<int, kNodes> son_{};
};

}  // namespace vortlen
