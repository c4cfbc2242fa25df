# fish completion for @PROGRAM@
#
# Load it into the current shell with:  @PROGRAM@ completion fish | source
# or save it as ~/.config/fish/completions/@PROGRAM@.fish.
# Each completion asks `@PROGRAM@ @REQUEST@ <words> <current word>` for candidates; the
# answer is one candidate per line ("name" or "name<TAB>description") and a last line ":N",
# N being the directive bits: 1 error, 2 no space, 4 no file names, 8 filter file names by
# the candidates as extensions, 16 directory names only, 32 keep the given order.

# The lines hold the typed words, a session token among them maybe: owner-only file.
function __@IDENT@_debug
    if test -n "$BASH_COMP_DEBUG_FILE"
        set -l mask (umask)
        umask 077
        printf '%s\n' "$argv" >>"$BASH_COMP_DEBUG_FILE"
        umask $mask
    end
end

# Asks the program for the line before the cursor and keeps what to offer in
# __@IDENT@_offer, for fish to sort, or in __@IDENT@_ordered, in the order given.
# Every command here runs at each Tab: the common answers (":4" with candidates, ":0")
# take the fewest, and the rest is left to the paths that need it.
function __@IDENT@_request
    # A command substitution costs what ten builtins cost: one for the words and the
    # current word (the last line; an empty one when the word is empty), one for the program.
    set -l words (commandline -opc; commandline -ct)
    # A newline in the current word splits it into several lines above; it can only stand
    # within quotes, (), [] or {}, or after a backslash, at a line's end: "\ " once joined.
    # Such a line, or a quote to unquote, is read apart as before: two substitutions.
    # A program given as ~/path is rare enough to take the same way.
    switch "$words"
        case "*'*" '*"*' '*(*' '*[*' '*{*' '*\\ *' '~/*'
            set words (commandline -opc)
            set -l cur (commandline -ct)
            set -l plain $cur
            # A backslash or a quote: the word as the shell would pass it.
            if string match -qr '[\\\\\'"]' -- $cur
                set plain (string unescape -- "$cur" 2>/dev/null)
                or set plain $cur
            end
            set -a words "$plain"
            switch $words[1]
                case '~/*'
                    set words[1] $HOME/(string sub -s 3 -- $words[1])
            end
    end

    # A program that is gone (uninstalled while this shell ran) offers nothing: fish
    # would report the unknown command on the screen at every Tab.
    if not command -q $words[1]
        set -g __@IDENT@_ordered
        set -g __@IDENT@_offer
        return 0
    end
    set -l out ($words[1] @REQUEST@ $words[2..-1] 2>/dev/null)
    set -g __@IDENT@_ordered
    # The usual answers, without a regular expression or a substitution; with a debug file
    # named, they take the way below, which writes it. Fish offers no empty candidate, so
    # empty lines may stay in __@IDENT@_offer here.
    switch "$out[-1]$BASH_COMP_DEBUG_FILE"
        case :4
            set -g __@IDENT@_offer $out[1..-2]
            return 0
        case :0
            set -g __@IDENT@_offer $out[1..-2]
            # Nothing offered (empty lines aside) and file names allowed: the entries'
            # condition fails, which takes their -f with it, and fish completes the file
            # names itself, with no second completion run for them.
            string length -q -- $__@IDENT@_offer
            return
    end

    # No directive line: the program failed, so nothing it printed can be trusted.
    set -l directive 1
    set -l last (string match -r '^:([0-9]+)$' -- $out[-1])
    if set -q last[2]
        set directive $last[2]
        set -e out[-1]
    end
    # The word as typed, not as the program got it, for fish's file names below.
    set -l cur (commandline -ct)
    if test -n "$BASH_COMP_DEBUG_FILE"
        __@IDENT@_debug "========= completion of @PROGRAM@ ========="
        __@IDENT@_debug "line: "(commandline -cp)", current word: '$cur'"
        __@IDENT@_debug "request: $words[1] @REQUEST@ $words[2..-1]"
        __@IDENT@_debug "directive: $directive, "(count $out)" line(s)"
    end
    if contains -- '' $out
        set out (string match -v -- '' $out)
    end
    set -g __@IDENT@_offer $out
    switch $directive
        case 4
        case 0
            set -q out[1]; or return 1
        case '*'
            __@IDENT@_directive $directive "$cur"
    end
    # Otherwise the condition holds: an entry whose condition fails loses its -f too, and
    # fish would add file names.
    return 0
end

# Sets __@IDENT@_offer, or __@IDENT@_ordered for the given order, for the directive $argv[1]
# and the word $argv[2], the candidates being in __@IDENT@_offer.
function __@IDENT@_directive --argument-names directive cur
    # The set bits, each tested with `contains`: a `math` in every test of a bit would be a
    # command substitution each time.
    set -l bits
    set -l rest (math "$directive % 64")
    for bit in 32 16 8 4 2 1
        if test $rest -ge $bit
            set -a bits $bit
            set rest (math $rest - $bit)
        end
    end
    set -l into __@IDENT@_offer
    contains 32 $bits; and set into __@IDENT@_ordered
    set -l answer $__@IDENT@_offer
    set -g __@IDENT@_offer
    if contains 1 $bits
        return
    end
    if contains 8 $bits
        set -l exts (string replace -r '\t.*' '' -- $answer | string replace -r '^\.' '' | string escape --style=regex | string join '|')
        # Directories stay, to descend into.
        set -g $into (__@IDENT@_files "$cur" | string match -r -- '^[^\t]*(?:/|\.(?:'$exts'))(?:\t.*)?$')
        return
    end
    if contains 16 $bits
        set -l dir (string replace -r '\t.*' '' -- $answer[1])
        if test -n "$dir"
            set -l here $PWD
            builtin cd $dir 2>/dev/null; or return
            set -g $into (__@IDENT@_files "$cur" | string match -r -- '^[^\t]*/(?:\t.*)?$')
            builtin cd $here
        else
            set -g $into (__@IDENT@_files "$cur" | string match -r -- '^[^\t]*/(?:\t.*)?$')
        end
        return
    end
    if not set -q answer[1]
        if not contains 4 $bits
            set -g $into (__@IDENT@_files "$cur")
        end
        return
    end
    if contains 2 $bits; and not set -q answer[2]
        # Fish puts a blank after a single candidate; with a second one that only
        # extends it, it inserts their shared part and stops there.
        set -g $into $answer[1] (string replace -r '\t.*' '' -- $answer[1]).
        return
    end
    set -g $into $answer
end

# Fish's own file-name completion for a word, taken from a command that has no completions.
function __@IDENT@_files --argument-names word
    complete -C"__@IDENT@_no_such_command $word"
end

complete -c @PROGRAM@ -e
# The same condition for both: fish runs it once per completion, for whichever entry it
# tries first, and reuses its result for the other, so the program runs once and the next
# completion asks anew. -k keeps the order of __@IDENT@_ordered.
complete -c @PROGRAM@ -f -n __@IDENT@_request -a '$__@IDENT@_offer'
complete -c @PROGRAM@ -f -k -n __@IDENT@_request -a '$__@IDENT@_ordered'
