#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "generator.h"

namespace mindwick::generators {

// One sentence of a reasoning question, as data. About groups: "all" (every a is b), "none"
// (no a is b), "some" (some a is b), "someNot" (some a is not b), and about one member x: "is"
// (x is a) and "isNot". About an ordering (taller, older, ...): "more" (x comes before y),
// "most" (x comes first) and "least" (x comes last).
struct Claim {
    QString form;
    QString a, b;  // properties, for sentences about groups
    QString x, y;  // individuals
    static std::optional<Claim> fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const Claim&) const = default;
};

// How one claim fares over every situation the premises allow. For sentences about groups a
// reader takes every group named by the premises or by any of the claims judged with it (the
// choices of one question) to have members; `possible` and `refutable` look only at situations
// where they do, while `always` looks at all of them, so a claim that follows never leans on it.
struct Judgement {
    bool always = false;    // true in every situation, also where a group named is empty
    bool possible = false;  // true in a situation where every group named has members
    // False in a situation where every group named has members, so the claim does not follow
    // whether or not a reader takes the groups to have members; with one such situation in
    // words, for the review note.
    bool refutable = false;
    QString counterexample;
};

struct Judgements {
    int situations = 0;  // how many situations the premises allow
    std::vector<Judgement> claims;
};

// Judges claims against premises by trying every situation.
//  - Orderings: every order of the individuals the premises name. Premises may only say who
//    comes before whom; a claim then holds in every tie-free order exactly when the premises
//    chain to it, so leaving ties out changes no verdict.
//  - Groups: every choice of which kinds of member exist (a kind being the set of properties
//    named that a member has), with each individual given one of the existing kinds. Sentences
//    about groups see nothing of a universe but which kinds it has, so these situations stand
//    for every universe, however large.
// None when the premises cannot all be true, when sentences of both sorts are mixed, when a
// claim names an individual the premises do not (orderings), or when there would be more than
// three properties, two individuals or six people to try.
std::optional<Judgements> judge(const std::vector<Claim>& premises,
                                const std::vector<Claim>& claims);

// The parsed content of content/reasoning.json that the questions below draw on.
struct ReasoningFacts;

// Logical selection for readers: pick what must be true. Easy and middle questions ask what a
// thing always has ("What does a bicycle always have?"): the answer is a part every one of them
// has, the other choices parts that many but not all have (a basket, a bell). The hardest give
// who-comes-before-whom sentences about three or four people or things and ask which
// conclusion must be true; the other choices could be true but need not, or cannot be.
//
// Things, their "always" and "often" parts and the orderings come from content/reasoning.json.
// The record keeps what it shows under "logic": {"kind": "parts", "thing": ...}, or {"kind":
// "order", "relation", "premises", "claims"} with one claim per choice. The checker writes the
// stem and choices again from it and requires the same texts; for parts it accepts only when
// exactly one choice is among the thing's "always" parts and every other among its "often"
// parts; for orderings it tries every order of the people and accepts only when exactly one
// choice holds in all of them.
class LogicalSelection : public Generator {
  public:
    // Throws std::invalid_argument when the lists are not in the expected shape.
    explicit LogicalSelection(const Json& reasoning);
    QString key() const override { return QStringLiteral("logical_selection"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

    // The sentence `claim` makes in the ordering a record's "logic" names, or none.
    std::optional<QString> sentenceFor(const Json& logic, const Claim& claim) const;

  private:
    std::shared_ptr<const ReasoningFacts> m_facts;
};

// Inference for readers: two or three premises ("All the marbles in the red box are blue.
// Kofi's marble is in the red box.") and the conclusion that follows. The wrong choices are
// the converse of a premise, claims that could be true but need not be, and claims that cannot
// be true. Easy questions take one step (all, then none); middle ones chain two groups or
// reason back from "not"; the hardest use "some" or three premises. Who-comes-before-whom
// questions share the middle and upper difficulties: a chain of three people, a chain of four
// told out of order, and four people with a pair left open. Scenes (children's clubs, marbles,
// made-up zibbles) come from content/reasoning.json; each scene's properties are independent
// of each other, so nothing outside the premises decides a claim.
//
// The record keeps the premises and one claim per choice under "logic" ({"kind": "sets",
// "scene", ...} or {"kind": "order", "relation", ...}). The checker writes the stem and the
// choices again from them and requires the same texts, then judges every choice over every
// situation the premises allow: exactly one must hold in all of them, and every other must fail
// in one where every group the premises or the choices name has members, as a child assumes
// (the note names such a situation). A choice that holds once the groups have members ("some
// of the dogs at the park cannot sit" after "none of the dogs that can sit are at the park")
// would be a second right answer to the child, so such a question is refused and drawn again.
class Inference : public Generator {
  public:
    // Throws std::invalid_argument when the lists are not in the expected shape.
    explicit Inference(const Json& reasoning);
    QString key() const override { return QStringLiteral("inference"); }
    int version() const override { return 1; }
    Json make(const Request& request) const override;
    Check check(const Json& item) const override;

    // The sentence `claim` makes in the scene or ordering a record's "logic" names, or none.
    std::optional<QString> sentenceFor(const Json& logic, const Claim& claim) const;

  private:
    std::shared_ptr<const ReasoningFacts> m_facts;
};

}  // namespace mindwick::generators
