// The pose and gait genes of any genome bytes, and every gait played from them: each pose string
// has its 16 bytes, each gait cycle names no 0 and at most 8 poses, a planned step shows a frame
// of the 16 for every part a pose string set (or the part's frame before), and the planted-foot
// walk gives one place per step.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datafiles/genome_file.h"
#include "editor/animation_plan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const kav::GenomeReadResult result = kav::GenomeFromBytes(bytes);
  if (!result.genome) return 0;
  for (kav::Sex sex : {kav::Sex::Female, kav::Sex::Male}) {
    for (int stage = 0; stage < kav::kLifeStages; stage += 3) {
      const kav::PoseGenes genes = kav::PoseGenesOf(*result.genome, sex, stage, 1 + stage % 8);
      for (const auto& [number, poseString] : genes.Poses) {
        if (number < 0 || number > 255 || poseString.size() != kav::kPoseStringLength) __builtin_trap();
        if (kav::PoseStringText(poseString).empty()) __builtin_trap();
      }
      for (const auto& [number, entries] : genes.Gaits) {
        const std::vector<int> cycle = kav::GaitCycle(entries);
        if (cycle.size() > 8) __builtin_trap();
        for (int pose : cycle) {
          if (pose <= 0 || pose > 255) __builtin_trap();
        }
        kav::AnimationOptions options;
        options.Gait = number;
        options.InBetween = (number & 1) != 0;
        options.Facing = number & 3;
        const kav::AnimationPlan plan = kav::PlanGait(genes, kav::PoseState{}, options);
        if (plan.Steps.empty() != !plan.Problem.empty()) __builtin_trap();
        std::vector<kav::StepFeet> feet;
        for (const kav::AnimationStep& step : plan.Steps) {
          for (int32_t frame : step.Pose.Frames) {
            if (frame < 0 || frame > 15) __builtin_trap();
          }
          feet.push_back({{step.Pose.Frames[11], step.Pose.Frames[2]}, {step.Pose.Frames[12], step.Pose.Frames[3]}});
        }
        if (kav::PlantedFootWalk(feet, kav::WalkMode::Across, 100).size() != feet.size()) __builtin_trap();
      }
    }
  }
  return 0;
}
