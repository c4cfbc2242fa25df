# shellcheck shell=bash
# bash completion for @PROGRAM@
#
# Load it into the current shell with:  source <(@PROGRAM@ completion bash)
# Each completion asks `@PROGRAM@ @REQUEST@ <words> <current word>` for candidates; the
# answer is one candidate per line ("name" or "name<TAB>description") and a last line ":N",
# N being the directive bits: 1 error, 2 no space, 4 no file names, 8 filter file names by
# the candidates as extensions, 16 directory names only, 32 keep the given order.

# The lines hold the typed words, a session token among them maybe: owner-only file.
__@IDENT@_debug() {
    if [[ -n ${BASH_COMP_DEBUG_FILE-} ]]; then
        (umask 077 && printf '%s\n' "$*" >>"${BASH_COMP_DEBUG_FILE}")
    fi
}

# Sets REPLY to the word as the shell would pass it: quotes and backslashes removed,
# nothing expanded (the line is only being typed; running any of it would be wrong).
__@IDENT@_unquote() {
    local word=$1 quote='' ch i
    # Most words hold no quote and no backslash; the loop below costs a lot per character.
    if [[ $word != *[\\\'\"]* ]]; then
        REPLY=$word
        return
    fi
    # Inside double quotes a backslash escapes only these.
    local escapable="\$\`\"\\"
    REPLY=
    for ((i = 0; i < ${#word}; i++)); do
        ch=${word:i:1}
        if [[ $quote == "'" ]]; then
            if [[ $ch == "'" ]]; then quote=; else REPLY+=$ch; fi
        elif [[ $ch == "\\" && ( -z $quote || $escapable == *"${word:i+1:1}"* ) ]]; then
            ((i++))
            REPLY+=${word:i:1}
        elif [[ -n $quote ]]; then
            if [[ $ch == '"' ]]; then quote=; else REPLY+=$ch; fi
        elif [[ $ch == "'" || $ch == '"' ]]; then
            quote=$ch
        else
            REPLY+=$ch
        fi
    done
}

# Sets words, cword and cur when bash-completion is not loaded. Bash splits the line at
# every character of COMP_WORDBREAKS ("=" and ":" among them); words that touch are
# glued back so that `--year=20` reaches the program as one word.
__@IDENT@_split_words() {
    local line=${COMP_LINE:0:COMP_POINT} pos=0 i word glued
    # Without "=" and ":" nothing is glued: readline's words are the words (the usual case,
    # and the loop below costs a lot per word).
    if [[ $line != *[=:]* ]]; then
        words=("${COMP_WORDS[@]:0:COMP_CWORD}" "${line##*[[:space:]]}")
        cword=$COMP_CWORD
        cur=${words[cword]}
        return
    fi
    words=()
    for ((i = 0; i <= COMP_CWORD; i++)); do
        glued=1
        while [[ ${line:pos:1} == [[:space:]] ]]; do
            ((pos++))
            glued=0
        done
        if ((i == COMP_CWORD)); then
            word=${line:pos}
        else
            word=${COMP_WORDS[i]}
        fi
        if ((glued && ${#words[@]} > 0)); then
            words[${#words[@]} - 1]+=$word
        else
            words+=("$word")
        fi
        ((pos += ${#word}))
    done
    cword=$((${#words[@]} - 1))
    cur=${words[cword]}
}

# Offers file names for the word $1; with more arguments (extensions, with or without
# their dot), only files that carry one of them, and directories to descend into.
__@IDENT@_files() {
    local cur=$1 ext pattern=
    shift
    for ext in "$@"; do
        pattern+=${pattern:+|}${ext#.}
    done
    if declare -F _filedir >/dev/null; then
        _filedir "$pattern"
        return
    fi
    compopt -o filenames 2>/dev/null
    if (($# == 0)); then
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
    fi
    mapfile -t COMPREPLY < <(
        compgen -d -- "$cur"
        for ext in "$@"; do
            compgen -f -X "!*.${ext#.}" -- "$cur"
        done | sort -u
    )
}

# Offers the directory names for the word $1, inside the directory $2 when one is given.
__@IDENT@_dirs() {
    local cur=$1 dir=${2-}
    if [[ -z $dir ]] && declare -F _filedir >/dev/null; then
        _filedir -d
        return
    fi
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(cd -- "${dir:-.}" 2>/dev/null && compgen -d -- "$cur")
}

# Turns the candidates into entries that readline lists one per line with their
# descriptions; readline inserts only what all entries share, so once a single
# candidate is left the caller offers it bare.
__@IDENT@_describe() {
    local width=$((${COLUMNS:-80} - 1)) i desc room cands descs
    # The description after the first tab, empty where a line has none (each line gets one
    # at its end).
    cands=("${COMPREPLY[@]%%$'\t'*}")
    descs=("${COMPREPLY[@]/%/$'\t'}")
    descs=("${descs[@]#*$'\t'}")
    descs=("${descs[@]%$'\t'}")
    COMPREPLY=()
    for ((i = 0; i < ${#cands[@]}; i++)); do
        if [[ -n ${descs[i]} ]] && ((${#descs[i]} <= width - ${#cands[i]} - 4)); then
            printf -v 'COMPREPLY[i]' '%-*s' "$width" "${cands[i]}  (${descs[i]})"
            continue
        fi
        desc=${descs[i]}
        room=$((width - ${#cands[i]} - 4))
        if ((room > 3)) && [[ -n $desc ]]; then
            printf -v 'COMPREPLY[i]' '%-*s' "$width" "${cands[i]}  (${desc:0:room-3}...)"
        else
            printf -v 'COMPREPLY[i]' '%-*s' "$width" "${cands[i]}"
        fi
    done
}

# Sets program, request, cur and head for a line that holds quotes, escapes, expansions,
# redirections or word breaks ("=" and ":"), where the shell's own words are not the
# program's.
__@IDENT@_words() {
    # prev is set by _init_completion; it is declared only to keep it out of the global scope.
    # shellcheck disable=SC2034
    local prev words cword REPLY word
    # bash-completion's _init_completion costs about 1 ms a call: only for the lines that
    # need it; words of plain characters split the same both ways.
    if [[ $line == *[\"\'\\\<\>\;\|\&\(\$\`~]* ]] && declare -F _init_completion >/dev/null; then
        # -n keeps "=" and ":" inside words; readline still replaces only the text after them.
        _init_completion -n =: || return
    else
        __@IDENT@_split_words
    fi
    __@IDENT@_unquote "${words[0]}"
    program=$REPLY
    if [[ $program == \~/* ]]; then
        program=$HOME/${program#\~/}
    fi
    request=(@REQUEST@ "${words[@]:1:cword-1}" "$cur")
    if [[ $line == *[\"\'\\]* ]]; then
        request=(@REQUEST@)
        for word in "${words[@]:1:cword-1}" "$cur"; do
            __@IDENT@_unquote "$word"
            request+=("$REPLY")
        done
    fi
    # Readline replaces only the part of the word after its last "=" or ":" break.
    local tail=$cur
    [[ $COMP_WORDBREAKS != *=* ]] || tail=${tail##*=}
    [[ $COMP_WORDBREAKS != *:* ]] || tail=${tail##*:}
    head=${cur:0:${#cur}-${#tail}}
}

__@IDENT@_debug_request() {
    local IFS=' '
    __@IDENT@_debug "========= completion of @PROGRAM@ ========="
    __@IDENT@_debug "line: ${COMP_LINE-} (point ${COMP_POINT-}), current word: '${cur}'"
    __@IDENT@_debug "request: ${program} ${request[*]}"
    __@IDENT@_debug "directive: ${directive}, ${#COMPREPLY[@]} candidate(s)"
}

# Honours the directive's rarer bits; returns 1 when the completion is done.
__@IDENT@_directive() {
    if ((directive & 1)); then
        COMPREPLY=()
        compopt +o default 2>/dev/null
        return 1
    fi
    if ((directive & (2 | 32))); then
        ((directive & 2)) && compopt -o nospace 2>/dev/null
        ((directive & 32)) && compopt -o nosort 2>/dev/null
    fi
    if ((directive & (4 | 8 | 16))); then
        compopt +o default 2>/dev/null
    fi
    if ((directive & (8 | 16))); then
        local cands
        cands=("${COMPREPLY[@]%%$'\t'*}")
        # _filedir adds to what is there.
        COMPREPLY=()
        if ((directive & 8)); then
            __@IDENT@_files "${cur:${#head}}" "${cands[@]}"
        else
            __@IDENT@_dirs "${cur:${#head}}" "${cands[0]-}"
        fi
        return 1
    fi
    return 0
}

# Reads the answer in $out for any directive and leaves the candidates in COMPREPLY, the
# part of the word before a break ($head) taken off; cur and head are the caller's. Returns
# 1 when the directive has finished the completion.
__@IDENT@_offer() {
    # Empty lines go (none is a candidate); `local -` keeps set -f inside this function.
    local - IFS=$'\n' last directive=1
    set -f
    # shellcheck disable=SC2206 # the splitting is the point; globbing is off
    COMPREPLY=($out)
    # The last line from the split: a pattern that strips up to the last line break would
    # try every position of the answer.
    last=${COMPREPLY[*]: -1}
    # A pattern, not =~, which compiles its regular expression on every call ([[ ]] matches
    # extended patterns whatever extglob says).
    if [[ $last == :+([0-9]) ]]; then
        directive=${last#:}
        unset 'COMPREPLY[-1]'
    else
        # No directive line: the program failed, so nothing it printed can be trusted.
        COMPREPLY=()
    fi
    [[ -z ${BASH_COMP_DEBUG_FILE-} ]] || __@IDENT@_debug_request
    if ((directive != 0 && directive != 4)); then
        __@IDENT@_directive || return 1
    fi
    if [[ -n $head ]]; then
        COMPREPLY=("${COMPREPLY[@]#"$head"}")
    fi
    return 0
}

# Runs the program for a line that holds quotes, escapes, expansions, redirections or word
# breaks, or for any line while a debug file is named; then as __@IDENT@_offer (head is the
# caller's).
__@IDENT@_complete_any() {
    local program=${COMP_WORDS[0]} cur request
    if [[ $line == *[\"\'\\\<\>\;\|\&\(\$\`~=:]* ]]; then
        __@IDENT@_words || return 1
    else
        cur=${line##*[[:space:]]}
        request=(@REQUEST@ "${COMP_WORDS[@]:1:COMP_CWORD-1}" "$cur")
    fi
    out=$(exec "$program" "${request[@]}" 2>/dev/null)
    __@IDENT@_offer
}

# Every Tab runs this. Each page the shell writes after the fork of the program's run costs
# a page fault, and each function call tens of microseconds: the usual line (plain words
# with the cursor at the end, the answers ":4" and ":0", candidates with descriptions that
# fit) is done here, with two variables and COMPREPLY itself for the lines.
__@IDENT@_complete() {
    local out head=''
    if ((COMP_POINT < ${#COMP_LINE})) || [[ -n ${BASH_COMP_DEBUG_FILE-} || $COMP_LINE == *[\"\'\\\<\>\;\|\&\(\$\`~=:]* ]]; then
        local line=${COMP_LINE:0:COMP_POINT}
        __@IDENT@_complete_any || return 0
        local - IFS=$'\n'
        set -f
    else
        # With a redirection of its own a command substitution forks twice; `exec` saves
        # one. With the cursor at the end of plain words, readline's words are the request:
        # no quote to remove, no word break inside one, the current word last. The words are
        # expanded in the forked shell, where a slice or a pattern costs far more.
        out=$(exec "${COMP_WORDS[0]}" @REQUEST@ "${COMP_WORDS[@]:1}" 2>/dev/null)
        # Split at line breaks, not with mapfile: a here-string is read one byte per read().
        local - IFS=$'\n'
        set -f
        # shellcheck disable=SC2206 # the splitting is the point; globbing is off
        COMPREPLY=($out)
        case ${COMPREPLY[*]: -1} in
        :[04]) unset 'COMPREPLY[-1]' ;;
        *)
            local cur=${COMP_WORDS[COMP_CWORD]}
            __@IDENT@_offer || return 0
            ;;
        esac
    fi
    if ((${#COMPREPLY[@]} == 0)); then
        # Nothing offered: the registration's `-o default` lets readline list file names
        # itself, drawing what _filedir would without its forks, unless the answer says
        # there are none (with candidates it has no effect).
        [[ $out == *:4 ]] && compopt +o default 2>/dev/null
        return 0
    fi
    # One candidate is inserted as it stands, and menu completion inserts every entry as it
    # stands: both get the bare names.
    if ((${#COMPREPLY[@]} == 1 || ${COMP_TYPE-9} == 37 || ${COMP_TYPE-9} == 42)) || [[ $out != *$'\t'* ]]; then
        COMPREPLY=("${COMPREPLY[@]%%$'\t'*}")
        return 0
    fi
    # Readline lists entries one per line when each is as wide as the line: every line
    # "name<TAB>description" with a description, all padded in one printf and kept when
    # none is wider. The lines without a tab are those the pattern leaves non-empty.
    if [[ $out != *$'\t\n'* && ${COMPREPLY[*]/*$'\t'*/} != *[!$'\n']* ]]; then
        local width=$((${COLUMNS:-80} - 1)) all
        COMPREPLY=("${COMPREPLY[@]/$'\t'/  (}")
        printf -v all "%-${width}s\n" "${COMPREPLY[@]/%/)}"
        if ((${#all} == ${#COMPREPLY[@]} * (width + 1))); then
            # shellcheck disable=SC2206 # split at line breaks, globbing is off
            COMPREPLY=($all)
            return 0
        fi
        # A description to cut to the line: the candidates again, from the answer (a copy
        # kept for this rare case would cost every Tab).
        # shellcheck disable=SC2206 # split at line breaks, globbing is off
        COMPREPLY=($out)
        unset 'COMPREPLY[-1]'
        [[ -z $head ]] || COMPREPLY=("${COMPREPLY[@]#"$head"}")
    fi
    __@IDENT@_describe
}

complete -o default -F __@IDENT@_complete @PROGRAM@
