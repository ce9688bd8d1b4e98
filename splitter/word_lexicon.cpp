#include "splitter/word_lexicon.h"

#include <array>
#include <cstddef>

namespace quillon {

namespace {

struct Entry {
  std::string_view words;  // blank-separated
  std::uint16_t classes;
};

// The lists. A word that is on several lists gets all their bits.
constexpr Entry kLists[] = {
    {"van von der den de da dos das del della di du le la ten ter zu zur vom vander al el bin ibn "
     "af av mac st",
     kParticle},
    {"jan feb mar apr may jun jul aug sep sept oct nov dec january february march april june july "
     "august september october november december januar februar märz mai juni juli oktober "
     "dezember janvier février mars avril juin juillet août septembre octobre novembre décembre "
     "enero febrero marzo abril mayo junio julio agosto septiembre octubre noviembre diciembre "
     "gennaio febbraio aprile maggio giugno luglio settembre ottobre dicembre januari februari "
     "maart mei augustus spring summer autumn fall winter frühjahr sommer herbst printemps été "
     "automne hiver",
     kMonth},
    {"ed eds editor editors edited hrsg hg herausgeber herausgegeben trans transl translated "
     "translator comp compiler dir coord éd éds red ред a cura eds by ill",
     kRole},
    {"in journal proceedings proc conference symposium workshop review transactions bulletin "
     "annals quarterly magazine letters j zeitschrift revue rivista series reihe",
     kContainerCue},
    {"vol vols volume volumes bd band no nos nr number issue heft pp p s pages seiten tome t n "
     "num núm iss art article chap chapter fasc",
     kNumberCue},
    {"press university verlag publishing publishers publisher books editions éditions inc ltd "
     "gmbh co company verlags presses universitaires editorial editora",
     kPublisherCue},
    {"n d nd sd o j press forthcoming undated sine anno sa", kDateCue},
    {"edition edn ed aufl auflage report technical tech rep thesis dissertation diss phd master "
     "masters msc working paper online internet available accessed retrieved cited viewed "
     "consulted abgerufen zugegriffen consulté url doi isbn issn preprint manuscript unpublished "
     "note pdf html",
     kNoteCue},
    {"and und et y e og och en & al others u a with mit", kConjunction},
    {"the of on a an for to from with at by as is are der die das des dem le la les un une des "
     "du el los las il lo gli dei het een van voor over zur zum im am",
     kFunctionWord},
    {"institute institut university universität society association organization organisation "
     "department agency council committee survey bureau office ministry foundation centre center "
     "group commission board service administration authority academy",
     kCorporate},
    {"st nd rd th e er re ème", kOrdinal},
    {"al jr sr inc ltd co corp st ste mt dr mr mrs ms prof ed eds hrsg hg no nr vol vols pp ca cf "
     "vs fig dept univ assoc natl intl jan feb mar apr jun jul aug sep sept oct nov dec",
     kAbbreviation},
    {"accessed retrieved cited viewed consulted abgerufen zugegriffen consulté consultado "
     "visited",
     kAccessCue},
};

constexpr std::size_t kSlots = 4096;  // a power of two, over eight times the words

struct Slot {
  std::uint32_t hash = 0;
  std::uint16_t classes = 0;
  bool used = false;
};

constexpr std::array<Slot, kSlots> make_table() {
  std::array<Slot, kSlots> table{};
  for (const Entry& list : kLists) {
    std::size_t at = 0;
    while (at < list.words.size()) {
      std::size_t end = list.words.find(' ', at);
      if (end == std::string_view::npos) end = list.words.size();
      if (end > at) {
        const std::uint32_t hash = folded_word_hash(list.words.substr(at, end - at));
        std::size_t slot = hash & (kSlots - 1);
        while (table[slot].used && table[slot].hash != hash) slot = (slot + 1) & (kSlots - 1);
        table[slot].used = true;
        table[slot].hash = hash;
        table[slot].classes = static_cast<std::uint16_t>(table[slot].classes | list.classes);
      }
      at = end + 1;
    }
  }
  return table;
}

constexpr std::array<Slot, kSlots> kTable = make_table();

}  // namespace

std::uint16_t word_classes(std::string_view word) {
  return word.size() > 16 ? 0 : word_classes(word, folded_word_hash(word));
}

std::uint16_t word_classes(std::string_view word, std::uint32_t hash) {
  if (word.size() > 16) return 0;
  for (std::size_t slot = hash & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1)) {
    if (!kTable[slot].used) return 0;
    if (kTable[slot].hash == hash) return kTable[slot].classes;
  }
}

}  // namespace quillon
