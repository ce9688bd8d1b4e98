// Learns the converter's reference labeller: a linear-chain conditional
// random field over the features of splitter/token_features.h, trained by
// L-BFGS (liblbfgs) on references whose every byte carries its label, and
// written as the model file that the converter carries inside it.
//
//   train_labeller --train train.tsv --out labeller_model.bin
//                  [--heldout heldout.tsv] [--bits 17] [--iterations 150]
//                  [--c2 1.0] [--threads N] [--max-references N] [--seed 1]
//
// A line of a .tsv: style, family, source, item, text, labels: one letter of
// splitter/reference_labeller.h's kLabelLetters for every byte of the text.
#include <lbfgs.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "splitter/labelled_fields.h"
#include "splitter/reference_buffer.h"
#include "splitter/reference_labeller.h"
#include "splitter/token_features.h"
#include "text/utf8_text.h"

namespace quillon {
namespace {

constexpr std::size_t K = kLabelCount;

struct Reference {
  std::string style;
  std::string family;
  std::string text;
  std::string labels;  // one letter a byte
};

struct Options {
  std::string train, heldout, out;
  unsigned bits = 17;
  int iterations = 150;
  double c2 = 1.0;
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::size_t max_references = 0;
  unsigned seed = 1;
  int check_gradient = 0;  // coordinates to check by finite differences
};

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "train_labeller: " << message << "\n";
  std::exit(2);
}

std::vector<Reference> read_references(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail("cannot read " + path);
  std::vector<Reference> references;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', at);
      fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    if (fields.size() != 6 || fields[4].size() != fields[5].size()) {
      fail(path + ": a line without six fields or with labels of another length");
    }
    // The converter sees the first 1020 bytes, a character split there
    // going with them.
    const std::size_t cut = whole_character_cut(fields[4], kReferenceLength);
    fields[4].resize(cut);
    fields[5].resize(cut);
    references.push_back({fields[0], fields[1], fields[4], fields[5]});
  }
  return references;
}

std::uint8_t label_index(char letter) {
  const std::size_t at = kLabelLetters.find(letter);
  return static_cast<std::uint8_t>(at == std::string_view::npos ? K - 1 : at);
}

// The training set as the optimiser reads it: every token's feature
// buckets and its label.
struct Corpus {
  std::vector<std::uint32_t> buckets;  // kFeaturesPerToken a token
  std::vector<std::uint8_t> labels;
  std::vector<std::size_t> starts;  // first token of each reference, and the end
};

Corpus make_corpus(const std::vector<Reference>& references, unsigned bits) {
  Corpus corpus;
  corpus.starts.push_back(0);
  auto tokens = std::make_unique<ReferenceTokens>();
  auto context = std::make_unique<FeatureContext>();
  TokenFeatureRow row;
  for (const Reference& reference : references) {
    tokenize(reference.text, *tokens);
    if (tokens->count == 0) continue;
    context->prepare(reference.text, *tokens);
    for (std::size_t i = 0; i < tokens->count; ++i) {
      context->features(i, row);
      for (std::uint32_t hash : row) corpus.buckets.push_back(hash >> (32 - bits));
      corpus.labels.push_back(label_index(reference.labels[tokens->items[i].first]));
    }
    corpus.starts.push_back(corpus.labels.size());
  }
  return corpus;
}

struct Problem {
  const Corpus* corpus;
  std::size_t weight_count;  // buckets x K
  double c2;
  unsigned threads;
  std::vector<std::vector<double>> gradients;  // one a thread
  std::vector<double> losses;
  std::chrono::steady_clock::time_point started;
};

// Offsets of the parameter vector's parts.
std::size_t transition_at(const Problem& p) { return p.weight_count; }
std::size_t start_at(const Problem& p) { return p.weight_count + K * K; }
std::size_t end_at(const Problem& p) { return p.weight_count + K * K + K; }

// The negative log-likelihood of references [first, last) and its gradient,
// added to `loss` and `g`.
void sequence_terms(const Problem& p, const double* x, std::size_t first, std::size_t last,
                    double& loss, double* g) {
  const Corpus& c = *p.corpus;
  const double* T = x + transition_at(p);
  const double* S = x + start_at(p);
  const double* E = x + end_at(p);
  double expT[K * K];
  for (std::size_t i = 0; i < K * K; ++i) expT[i] = std::exp(T[i]);
  std::vector<double> emit, alpha, beta, psi, scale;
  for (std::size_t r = first; r < last; ++r) {
    const std::size_t t0 = c.starts[r];
    const std::size_t n = c.starts[r + 1] - t0;
    emit.assign(n * K, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t* b = &c.buckets[(t0 + i) * kFeaturesPerToken];
      double* e = &emit[i * K];
      for (std::size_t f = 0; f < kFeaturesPerToken; ++f) {
        const double* w = x + std::size_t{b[f]} * K;
        for (std::size_t y = 0; y < K; ++y) e[y] += w[y];
      }
    }
    const std::uint8_t* y_true = &c.labels[t0];
    double truth = S[y_true[0]] + E[y_true[n - 1]];
    for (std::size_t i = 0; i < n; ++i) {
      truth += emit[i * K + y_true[i]];
      if (i > 0) truth += T[y_true[i - 1] * K + y_true[i]];
    }
    // Scaled forward and backward passes.
    psi.resize(n * K);
    alpha.resize(n * K);
    beta.resize(n * K);
    scale.resize(n);
    double log_z = 0;
    for (std::size_t i = 0; i < n; ++i) {
      double m = emit[i * K];
      for (std::size_t y = 1; y < K; ++y) m = std::max(m, emit[i * K + y]);
      log_z += m;
      for (std::size_t y = 0; y < K; ++y) psi[i * K + y] = std::exp(emit[i * K + y] - m);
    }
    for (std::size_t i = 0; i < n; ++i) {
      double sum = 0;
      for (std::size_t y = 0; y < K; ++y) {
        double a;
        if (i == 0) {
          a = std::exp(S[y]);
        } else {
          a = 0;
          for (std::size_t k = 0; k < K; ++k) a += alpha[(i - 1) * K + k] * expT[k * K + y];
        }
        a *= psi[i * K + y];
        alpha[i * K + y] = a;
        sum += a;
      }
      scale[i] = sum;
      for (std::size_t y = 0; y < K; ++y) alpha[i * K + y] /= sum;
      log_z += std::log(sum);
    }
    double z_end = 0;
    for (std::size_t y = 0; y < K; ++y) z_end += alpha[(n - 1) * K + y] * std::exp(E[y]);
    log_z += std::log(z_end);
    for (std::size_t y = 0; y < K; ++y) beta[(n - 1) * K + y] = std::exp(E[y]) / z_end;
    for (std::size_t i = n - 1; i-- > 0;) {
      for (std::size_t k = 0; k < K; ++k) {
        double b = 0;
        for (std::size_t y = 0; y < K; ++y) {
          b += expT[k * K + y] * psi[(i + 1) * K + y] * beta[(i + 1) * K + y];
        }
        beta[i * K + k] = b / scale[i + 1];
      }
    }
    loss += log_z - truth;
    // Expected counts less the observed ones.
    double* gT = g + transition_at(p);
    double* gS = g + start_at(p);
    double* gE = g + end_at(p);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t* b = &c.buckets[(t0 + i) * kFeaturesPerToken];
      double marginal[K];
      for (std::size_t y = 0; y < K; ++y) marginal[y] = alpha[i * K + y] * beta[i * K + y];
      marginal[y_true[i]] -= 1.0;
      for (std::size_t f = 0; f < kFeaturesPerToken; ++f) {
        double* gw = g + std::size_t{b[f]} * K;
        for (std::size_t y = 0; y < K; ++y) gw[y] += marginal[y];
      }
      if (i == 0) {
        for (std::size_t y = 0; y < K; ++y) gS[y] += marginal[y];
      }
      if (i == n - 1) {
        for (std::size_t y = 0; y < K; ++y) gE[y] += marginal[y];
      }
      if (i > 0) {
        for (std::size_t k = 0; k < K; ++k) {
          const double a = alpha[(i - 1) * K + k] / scale[i];
          for (std::size_t y = 0; y < K; ++y) {
            gT[k * K + y] += a * expT[k * K + y] * psi[i * K + y] * beta[i * K + y];
          }
        }
        gT[y_true[i - 1] * K + y_true[i]] -= 1.0;
      }
    }
  }
}

lbfgsfloatval_t evaluate(void* instance, const lbfgsfloatval_t* x, lbfgsfloatval_t* g, int n,
                         lbfgsfloatval_t) {
  Problem& p = *static_cast<Problem*>(instance);
  const std::size_t size = static_cast<std::size_t>(n);
  const std::size_t references = p.corpus->starts.size() - 1;
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < p.threads; ++t) {
    workers.emplace_back([&, t] {
      std::vector<double>& grad = p.gradients[t];
      std::fill(grad.begin(), grad.end(), 0.0);
      p.losses[t] = 0;
      sequence_terms(p, x, references * t / p.threads, references * (t + 1) / p.threads,
                     p.losses[t], grad.data());
    });
  }
  for (std::thread& worker : workers) worker.join();
  // Summed in the threads' order: the same result on every run.
  double loss = 0;
  std::fill(g, g + size, 0.0);
  for (unsigned t = 0; t < p.threads; ++t) {
    loss += p.losses[t];
    const double* grad = p.gradients[t].data();
    for (std::size_t i = 0; i < size; ++i) g[i] += grad[i];
  }
  for (std::size_t i = 0; i < size; ++i) {
    loss += 0.5 * p.c2 * x[i] * x[i];
    g[i] += p.c2 * x[i];
  }
  return loss;
}

int progress(void* instance, const lbfgsfloatval_t*, const lbfgsfloatval_t*, lbfgsfloatval_t fx,
             lbfgsfloatval_t, lbfgsfloatval_t gnorm, lbfgsfloatval_t, int, int k, int) {
  const Problem& p = *static_cast<const Problem*>(instance);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - p.started).count();
  if (k % 10 == 0) {
    std::fprintf(stderr, "iteration %d: loss %.1f, gradient %.2f, %.0f s\n", k, fx, gnorm, seconds);
  }
  return 0;
}

// The model file: header, start, end and transition scores (int32), the
// weights (int16, kLabelLanes a bucket), all scaled by one factor.
struct ModelFile {
  std::vector<unsigned char> header = std::vector<unsigned char>(kModelHeaderSize, 0);
  std::vector<std::int32_t> scores =
      std::vector<std::int32_t>(2 * kLabelLanes + kLabelLanes * kLabelLanes);
  std::vector<std::int16_t> weights;
  LabellerModel view(unsigned bits) const {
    LabellerModel model;
    model.hash_bits = bits;
    model.start = scores.data();
    model.end = scores.data() + kLabelLanes;
    model.transition = scores.data() + 2 * kLabelLanes;
    model.weights = weights.data();
    return model;
  }
};

ModelFile quantize(const Problem& p, const double* x, unsigned bits) {
  double largest = 0;
  for (std::size_t i = 0; i < p.weight_count + K * K + 2 * K; ++i) {
    largest = std::max(largest, std::abs(x[i]));
  }
  // Small enough that a token's weights add up in 16 bits, and a reference
  // of 1024 tokens in 32.
  const double factor = largest > 0 ? kLargestWeight / largest : 1.0;
  ModelFile file;
  std::memcpy(file.header.data(), kModelMagic.data(), kModelMagic.size());
  const std::uint32_t fields[] = {static_cast<std::uint32_t>(K), bits,
                                  static_cast<std::uint32_t>(kFeaturesPerToken), kFeatureVersion};
  std::memcpy(file.header.data() + 8, fields, sizeof fields);
  const float f = static_cast<float>(factor);
  std::memcpy(file.header.data() + 24, &f, sizeof f);
  constexpr std::int32_t kNever = -(1 << 28);
  const auto q = [&](double v) { return static_cast<std::int32_t>(std::lround(v * factor)); };
  for (std::size_t y = 0; y < kLabelLanes; ++y) {
    file.scores[y] = y < K ? q(x[start_at(p) + y]) : kNever;
    file.scores[kLabelLanes + y] = y < K ? q(x[end_at(p) + y]) : kNever;
    for (std::size_t k = 0; k < kLabelLanes; ++k) {
      file.scores[2 * kLabelLanes + k * kLabelLanes + y] =
          y < K && k < K ? q(x[transition_at(p) + k * K + y]) : kNever;
    }
  }
  const std::size_t buckets = std::size_t{1} << bits;
  file.weights.assign(buckets * kLabelLanes, 0);
  for (std::size_t b = 0; b < buckets; ++b) {
    for (std::size_t y = 0; y < K; ++y) {
      file.weights[b * kLabelLanes + y] = static_cast<std::int16_t>(q(x[b * K + y]));
    }
  }
  return file;
}

void write_model(const ModelFile& file, const std::string& path) {
  const std::string partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.header.data()),
              static_cast<std::streamsize>(file.header.size()));
    out.write(reinterpret_cast<const char*>(file.scores.data()),
              static_cast<std::streamsize>(file.scores.size() * sizeof(std::int32_t)));
    out.write(reinterpret_cast<const char*>(file.weights.data()),
              static_cast<std::streamsize>(file.weights.size() * sizeof(std::int16_t)));
    out.close();
    if (!out) fail("cannot write " + partial);
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) fail("cannot rename onto " + path);
}

// Token accuracy, and the share of references whose every token is right,
// by style family, through the converter's own labelling code.
void report(const std::vector<Reference>& references, const LabellerModel& model,
            const char* name) {
  auto labels = std::make_unique<ReferenceLabels>();
  std::map<std::string, std::array<std::size_t, 4>> by_family;  // tokens, right, refs, all right
  for (const Reference& reference : references) {
    label_reference(reference.text, model, fastest_instruction_set(), *labels);
    auto& counts = by_family[reference.family];
    bool all = true;
    for (std::size_t i = 0; i < labels->tokens.count; ++i) {
      const bool right = static_cast<std::size_t>(labels->labels[i]) ==
                         label_index(reference.labels[labels->tokens.items[i].first]);
      ++counts[0];
      counts[1] += right;
      all = all && right;
    }
    ++counts[2];
    counts[3] += all;
  }
  for (const auto& [family, c] : by_family) {
    std::fprintf(stderr, "%s %-12s tokens %.2f %%, references all right %.1f %% (%zu)\n", name,
                 family.c_str(), 100.0 * static_cast<double>(c[1]) / static_cast<double>(c[0]),
                 100.0 * static_cast<double>(c[3]) / static_cast<double>(c[2]), c[2]);
  }
}

// Compares the gradient with central differences of the loss at a random
// point, on the coordinates the data touches.
int check_gradient(Problem& p, std::size_t size, const Options& o) {
  std::mt19937 random(o.seed);
  std::normal_distribution<double> normal(0.0, 0.3);
  std::vector<double> x(size), g(size), scratch(size);
  for (double& v : x) v = normal(random);
  evaluate(&p, x.data(), g.data(), static_cast<int>(size), 0);
  double worst = 0;
  for (int k = 0; k < o.check_gradient; ++k) {
    std::size_t i =
        k % 2 == 0
            ? std::size_t{p.corpus->buckets[random() % p.corpus->buckets.size()]} * K + random() % K
            : p.weight_count + random() % (K * K + 2 * K);
    const double h = 1e-5, keep = x[i];
    x[i] = keep + h;
    const double up = evaluate(&p, x.data(), scratch.data(), static_cast<int>(size), 0);
    x[i] = keep - h;
    const double down = evaluate(&p, x.data(), scratch.data(), static_cast<int>(size), 0);
    x[i] = keep;
    const double numeric = (up - down) / (2 * h);
    const double error = std::abs(numeric - g[i]) / std::max(1.0, std::abs(numeric));
    worst = std::max(worst, error);
  }
  std::fprintf(stderr, "largest relative gradient error %.2e\n", worst);
  return worst < 1e-4 ? 0 : 1;
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail(a + " needs a value");
      return argv[++i];
    };
    if (a == "--train")
      o.train = value();
    else if (a == "--heldout")
      o.heldout = value();
    else if (a == "--out")
      o.out = value();
    else if (a == "--bits")
      o.bits = static_cast<unsigned>(std::stoul(value()));
    else if (a == "--iterations")
      o.iterations = std::stoi(value());
    else if (a == "--c2")
      o.c2 = std::stod(value());
    else if (a == "--threads")
      o.threads = static_cast<unsigned>(std::stoul(value()));
    else if (a == "--max-references")
      o.max_references = std::stoul(value());
    else if (a == "--seed")
      o.seed = static_cast<unsigned>(std::stoul(value()));
    else if (a == "--check-gradient")
      o.check_gradient = std::stoi(value());
    else
      fail("unknown option " + a);
  }
  if (o.train.empty() || o.out.empty()) fail("give --train and --out");
  if (o.bits < 8 || o.bits > 22) fail("--bits from 8 to 22");
  return o;
}

int run(int argc, char** argv) {
  const Options o = parse(argc, argv);
  const auto started = std::chrono::steady_clock::now();
  std::vector<Reference> train = read_references(o.train);
  std::mt19937 random(o.seed);
  std::shuffle(train.begin(), train.end(), random);
  if (o.max_references > 0 && train.size() > o.max_references) train.resize(o.max_references);
  const Corpus corpus = make_corpus(train, o.bits);
  std::fprintf(stderr, "%zu references, %zu tokens, %u threads\n", corpus.starts.size() - 1,
               corpus.labels.size(), o.threads);
  Problem p;
  p.corpus = &corpus;
  p.weight_count = (std::size_t{1} << o.bits) * K;
  p.c2 = o.c2;
  p.threads = o.threads;
  const std::size_t size = p.weight_count + K * K + 2 * K;
  p.gradients.assign(o.threads, std::vector<double>(size));
  p.losses.assign(o.threads, 0);
  p.started = started;
  lbfgsfloatval_t* x = lbfgs_malloc(static_cast<int>(size));
  if (x == nullptr) fail("out of memory");
  std::fill(x, x + size, 0.0);
  lbfgs_parameter_t parameters;
  lbfgs_parameter_init(&parameters);
  parameters.m = 6;
  parameters.max_iterations = o.iterations;
  parameters.epsilon = 1e-5;
  parameters.past = 10;
  parameters.delta = 1e-5;
  if (o.check_gradient > 0) return check_gradient(p, size, o);
  lbfgsfloatval_t loss = 0;
  const int status = lbfgs(static_cast<int>(size), x, &loss, evaluate, progress, &p, &parameters);
  std::fprintf(stderr, "L-BFGS ended (%d) with loss %.1f\n", status, loss);
  const ModelFile file = quantize(p, x, o.bits);
  lbfgs_free(x);
  write_model(file, o.out);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::fprintf(stderr, "model %s: %zu bytes, trained in %.0f s\n", o.out.c_str(),
               file.header.size() + file.scores.size() * 4 + file.weights.size() * 2, seconds);
  const LabellerModel model = file.view(o.bits);
  std::vector<Reference> sample(
      train.begin(),
      train.begin() + std::min<std::ptrdiff_t>(5000, static_cast<std::ptrdiff_t>(train.size())));
  report(sample, model, "train  ");
  if (!o.heldout.empty()) report(read_references(o.heldout), model, "heldout");
  return 0;
}

}  // namespace
}  // namespace quillon

int main(int argc, char** argv) { return quillon::run(argc, argv); }
