#pragma once

// Status of every engine operation. 0 is success; the numbers are part of the contract with
// callers and logs, so only the numbers matter, not the enumerator names.
enum QALStatus : int {
    QAL_OK = 0,
    QAL_MODEL_READ_FAILED = 2,
    QAL_PREDICTOR_INIT_FAILED = 3,
    QAL_NO_INPUT_FRAME = 4,
    QAL_PREDICTOR_CODE_5 = 5,
    QAL_BAD_ARGUMENT = 6,
    QAL_NOTHING_TO_RUN = 7,
    QAL_MISSING_CONFIG = 8,
    QAL_TENSOR_ERROR = 11,
    QAL_FILE_OPEN_FAILED = 12,
    QAL_INFERENCE_FAILED = 16,
    QAL_MODEL_FILE_UNREADABLE = 17,
    QAL_ABILITY_FAILED = 19,
    QAL_COLOR_CONVERT_FAILED = 22,
    QAL_ABILITY_GENERIC_FAILURE = -1,
    QAL_ABILITY_CONFIG_INVALID = -1101,
    QAL_IMAGE_TOO_SMALL = -1300,
    QAL_WRONG_MAIN_CLASS = -1788,
};
