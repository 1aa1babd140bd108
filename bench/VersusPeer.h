#pragma once
// Ours and a peer library over the same work, in turn (which goes first alternates), each round
// timed on its own: the benchmark's figure is ours (manual time); the counters say both, per
// round in the given unit, and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

enum class PeerUnit { milliseconds, microseconds };

template <class Ours, class Peer>
void versusPeer(benchmark::State &state, const std::string &peerName, PeerUnit unit, Ours &&ours,
                Peer &&peer) {
    const auto since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double oursTotal = 0;
    double peerTotal = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        double roundOurs = 0;
        for (int side = 0; side < 2; ++side) {
            const auto start = std::chrono::steady_clock::now();
            if ((side == 0) == oursFirst) {
                ours();
                roundOurs = since(start);
                oursTotal += roundOurs;
            } else {
                peer();
                peerTotal += since(start);
            }
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(roundOurs);
    }
    const double scale = unit == PeerUnit::milliseconds ? 1e3 : 1e6;
    const std::string suffix = unit == PeerUnit::milliseconds ? "_ms" : "_us";
    const double rounds = double(state.iterations());
    state.counters["ours" + suffix] = oursTotal / rounds * scale;
    state.counters[peerName + suffix] = peerTotal / rounds * scale;
    state.counters["ratio"] = oursTotal / peerTotal;
}
